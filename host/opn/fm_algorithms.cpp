// The eight ways the operators of a channel modulate one another.
#include "host/opn/fm_channel.h"

namespace opn {
namespace {

// An operator's output moves the next one's phase by half its value in sine steps.
constexpr int modulation_shift = 1;
// Feedback n turns operator 1's mean output into a phase change of up to 2^(n-3) cycles.
constexpr int feedback_base_shift = 10;

inline int32_t modulation(int32_t output)
{
    return output >> modulation_shift;
}

}  // namespace

int32_t channel_output(Channel& channel, const Tables& t)
{
    auto& op = channel.operators;
    int32_t self = 0;
    if (channel.feedback != 0)
        self = (channel.feedback_history[0] + channel.feedback_history[1]) >> (feedback_base_shift - channel.feedback);
    int32_t o1 = operator_output(op[0], self, t);
    channel.feedback_history[1] = channel.feedback_history[0];
    channel.feedback_history[0] = o1;

    int32_t o2, o3, o4;
    switch (channel.algorithm) {
    case 0:  // 1 > 2 > 3 > 4
        o2 = operator_output(op[1], modulation(o1), t);
        o3 = operator_output(op[2], modulation(o2), t);
        return operator_output(op[3], modulation(o3), t);
    case 1:  // (1 + 2) > 3 > 4
        o2 = operator_output(op[1], 0, t);
        o3 = operator_output(op[2], modulation(o1 + o2), t);
        return operator_output(op[3], modulation(o3), t);
    case 2:  // (1 + (2 > 3)) > 4
        o2 = operator_output(op[1], 0, t);
        o3 = operator_output(op[2], modulation(o2), t);
        return operator_output(op[3], modulation(o1 + o3), t);
    case 3:  // ((1 > 2) + 3) > 4
        o2 = operator_output(op[1], modulation(o1), t);
        o3 = operator_output(op[2], 0, t);
        return operator_output(op[3], modulation(o2 + o3), t);
    case 4:  // (1 > 2) + (3 > 4)
        o2 = operator_output(op[1], modulation(o1), t);
        o3 = operator_output(op[2], 0, t);
        return o2 + operator_output(op[3], modulation(o3), t);
    case 5:  // 1 > (2 + 3 + 4)
        o2 = operator_output(op[1], modulation(o1), t);
        o3 = operator_output(op[2], modulation(o1), t);
        return o2 + o3 + operator_output(op[3], modulation(o1), t);
    case 6:  // (1 > 2) + 3 + 4
        o2 = operator_output(op[1], modulation(o1), t);
        o3 = operator_output(op[2], 0, t);
        return o2 + o3 + operator_output(op[3], 0, t);
    default:  // 1 + 2 + 3 + 4
        o2 = operator_output(op[1], 0, t);
        o3 = operator_output(op[2], 0, t);
        o4 = operator_output(op[3], 0, t);
        return o1 + o2 + o3 + o4;
    }
}

bool channel_silent(const Channel& channel)
{
    uint8_t carriers = algorithm_carriers[channel.algorithm];
    for (int i = 0; i < operators_per_channel; ++i) {
        const Operator& op = channel.operators[i];
        if ((carriers >> i & 1) && (op.key_on || op.attenuation < envelope_max))
            return false;
    }
    return true;
}

}  // namespace opn
