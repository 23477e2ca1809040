// An output file written under a temporary name in its own folder and renamed to its name only
// once complete, so a name never holds half a file; the temporary file is removed on every
// failure, and by SIGTERM, SIGINT and SIGHUP.
#pragma once
#include <string>

class PendingOutput {
public:
    PendingOutput() = default;
    ~PendingOutput();
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;

    // Creates the temporary file beside `final_path`; false when that folder cannot take it.
    bool create(const std::string& final_path);
    // Where to write meanwhile.
    const std::string& temporary_path() const { return temporary_path_; }
    // Gives the complete file its name; false (and the file removed) when it cannot.
    bool commit();
    // Removes the temporary file.
    void discard();

private:
    std::string final_path_;
    std::string temporary_path_;
};

// Makes SIGTERM, SIGINT and SIGHUP remove the pending temporary file before they end the program.
void remove_pending_output_on_signals();
