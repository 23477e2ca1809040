// The window front in process with SDL's dummy video driver: the window's life, the picture, input, closing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <fstream>

#include "fronts/fronts.h"
#include "fronts/window/window_front.h"
#include "machine/input/input.h"
#include "machine/input/input_state.h"
#include "machine/system/machine.h"
#include "tests/fronts/window/window_test_font.h"

namespace {

constexpr std::uint8_t white = 0xE1;
constexpr int panel_origin_bytes = 20 * text_columns * 2;

class WindowFrontTest : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("PC98_WINDOW_SCALE", "2", 1);
        char path[] = "/tmp/window-front-font-XXXXXX";
        int descriptor = mkstemp(path);
        ASSERT_GE(descriptor, 0);
        close(descriptor);
        font_path = path;
        std::ofstream(font_path) << test_font_text();
        setenv("PC98_WINDOW_FONT", font_path.c_str(), 1);
        std::string error;
        front = open_window_front(error);
        unlink(font_path.c_str());  // read once: a run that ends inside a test leaves no file behind
        ASSERT_NE(front, nullptr) << error;
        MachineConfig config;
        config.clock_kind = ClockKind::virtual_time;
        start_machine(config, front.get());
    }

    void TearDown() override
    {
        if (front)
            front->shut_down(machine());
        start_machine(MachineConfig{}, nullptr);
        front.reset();
        unsetenv("PC98_WINDOW_FONT");
        unsetenv("PC98_WINDOW_SCALE");
    }

    Machine& machine() { return the_machine(); }

    void open_panel()
    {
        machine().display.text_gdc.start_address = panel_origin_bytes;
        front->set_full_screen(machine(), true);
        ASSERT_TRUE(front->window_open());
    }

    Uint32 pixel(int x, int y) const
    {
        SDL_Surface* picture = front->picture();
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(picture->pixels) + y * picture->pitch)[x];
    }
    Uint32 rgb(Uint8 red, Uint8 green, Uint8 blue) const
    {
        return SDL_MapRGB(front->picture()->format, red, green, blue);
    }

    void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    void push_key(SDL_Keycode key, Uint16 modifiers = 0)
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        event.key.keysym.mod = modifiers;
        push(event);
    }
    void push_button(Uint32 type, int x, int y)
    {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        push(event);
    }
    void push_quit()
    {
        SDL_Event event{};
        event.type = SDL_QUIT;
        push(event);
    }

    std::string taken_keys()
    {
        std::string keys;
        while (auto code = keyboard_take(machine().input))
            keys += static_cast<char>(*code);
        return keys;
    }

    // Lets the front wait and deliver until `done` holds, at most `turns` times.
    template <typename Done> bool run_until(Done done, int turns = 200)
    {
        for (int turn = 0; turn < turns && !done(); ++turn) {
            front->wait_for_input(machine(), std::nullopt);
            front->deliver_input(machine());
        }
        return done();
    }

    std::string font_path;
    std::unique_ptr<WindowFront> front;
};

TEST_F(WindowFrontTest, WindowLivesWhileTheConsoleIsFullScreenAtTheChosenScale)
{
    EXPECT_FALSE(front->window_open());
    open_panel();
    int width = 0, height = 0;
    SDL_GetWindowSize(front->window(), &width, &height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 800);
    front->set_full_screen(machine(), false);
    EXPECT_FALSE(front->window_open());
    // And again, as after a program that the player started had the console.
    front->set_full_screen(machine(), true);
    EXPECT_TRUE(front->window_open());
}

TEST_F(WindowFrontTest, PictureShowsTheCellsFromTheDisplayOriginAndFollowsChanges)
{
    set_text_cell(machine().display, 20 * text_columns + 1, 'A', 0x41);
    set_text_cell(machine().display, 1, 'A', white);  // above the origin: not shown
    open_panel();
    // 'A' has its pixel at column (row % 8): row 3 of cell (1, 0) is pixel (8 + 3, 3).
    EXPECT_EQ(pixel(8 + 3, 3), rgb(255, 0, 0));
    EXPECT_EQ(pixel(8 + 2, 3), rgb(0, 0, 0));
    set_text_cell(machine().display, 20 * text_columns + 1, 'A', 0x81);
    front->present(machine());
    EXPECT_EQ(pixel(8 + 3, 3), rgb(0, 255, 0));
    machine().display.text_gdc.display_on = false;
    front->present(machine());
    EXPECT_EQ(pixel(8 + 3, 3), rgb(0, 0, 0));
}

TEST_F(WindowFrontTest, KeysAndTypedTextReachTheKeyboardInOrder)
{
    open_panel();
    push_key(SDLK_UP);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "1+");
    push(text);
    push_key(SDLK_z, KMOD_LCTRL);
    push_key(SDLK_F5);
    push_key(SDLK_ESCAPE);
    front->deliver_input(machine());
    EXPECT_EQ(taken_keys(), "\x0B"
                            "1+"
                            "\x1A"
                            "\x1B");
}

TEST_F(WindowFrontTest, QuickClickIsSeenHeldBeforeItsRelease)
{
    open_panel();
    push_button(SDL_MOUSEBUTTONDOWN, 201, 101);
    push_button(SDL_MOUSEBUTTONUP, 201, 101);
    front->deliver_input(machine());
    const Pointer& pointer = machine().input.pointer;
    EXPECT_TRUE(pointer.left.down);
    EXPECT_EQ(pointer.left.press_count, 1);
    EXPECT_EQ(pointer.x, 100);
    EXPECT_EQ(pointer.y, 50);
    EXPECT_TRUE(run_until([&] { return !pointer.left.down; }));
    EXPECT_EQ(pointer.left.press_count, 1);
}

TEST_F(WindowFrontTest, ClosingTheWindowIsThePowerKeyGivenAgainUntilTheProgramLeaves)
{
    open_panel();
    push_quit();
    front->deliver_input(machine());
    EXPECT_EQ(front->close_requests(), 1);
    EXPECT_EQ(taken_keys(), "\x1B");
    EXPECT_TRUE(run_until([&] { return keyboard_waiting(machine().input); }));
    EXPECT_EQ(taken_keys(), "\x1B");
    front->set_full_screen(machine(), false);
    EXPECT_FALSE(front->window_open());
}

TEST_F(WindowFrontTest, SecondCloseEndsAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    open_panel();
    EXPECT_EXIT(
        {
            push_quit();
            push_quit();
            front->deliver_input(machine());
        },
        testing::ExitedWithCode(window_closed_twice_status), "closed again");
}

TEST_F(WindowFrontTest, WaitingWithoutTheWindow)
{
    EXPECT_FALSE(front->wait_for_input(machine(), std::nullopt));
    MachineTime start = clock_now(machine().clock);
    EXPECT_TRUE(front->wait_for_input(machine(), start + 5'000'000));
    EXPECT_EQ(clock_now(machine().clock), start + 5'000'000);
}

TEST_F(WindowFrontTest, VirtualClockRunsToTheDeadlineUnlessAnEventWaits)
{
    open_panel();
    MachineTime start = clock_now(machine().clock);
    push_key(SDLK_RETURN);
    EXPECT_TRUE(front->wait_for_input(machine(), start + 1'000'000));
    EXPECT_EQ(clock_now(machine().clock), start);
    front->deliver_input(machine());
    EXPECT_EQ(taken_keys(), "\x0D");
    EXPECT_TRUE(front->wait_for_input(machine(), start + 1'000'000));
    EXPECT_EQ(clock_now(machine().clock), start + 1'000'000);
}

TEST_F(WindowFrontTest, HostCursorFollowsTheMouseDriversCursor)
{
    open_panel();
    machine().input.pointer.cursor_shown = true;
    front->present(machine());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    machine().input.pointer.cursor_shown = false;
    front->present(machine());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}

TEST(WindowFrontFallback, MissingFontIsReportedAndAnotherFrontRuns)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("PC98_WINDOW_FONT", "/nonexistent/unifont_jp.hex", 1);
    std::string error;
    EXPECT_EQ(open_window_front(error), nullptr);
    EXPECT_NE(error.find("/nonexistent/unifont_jp.hex"), std::string::npos) << error;
    EXPECT_NE(error.find("unifont"), std::string::npos) << error;
    testing::internal::CaptureStderr();
    std::unique_ptr<Front> other = make_window_front(MachineConfig{});
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(other, nullptr);
    EXPECT_EQ(dynamic_cast<WindowFront*>(other.get()), nullptr);
    EXPECT_NE(message.find("the font is missing"), std::string::npos) << message;
    EXPECT_NE(message.find("instead"), std::string::npos) << message;
    unsetenv("PC98_WINDOW_FONT");
}

TEST(WindowFrontFallback, NoDisplayIsReported)
{
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    std::string error;
    EXPECT_EQ(open_window_front(error), nullptr);
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
}

}
