#include "machine/process/termination.h"

#include <signal.h>
#include <sys/wait.h>

int termination_word(int wait_status, bool stayed_resident)
{
    if (WIFSIGNALED(wait_status))
        return (WTERMSIG(wait_status) == SIGINT ? termination_break : termination_critical_error) << 8;
    int code = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 0;
    return ((stayed_resident ? termination_resident : termination_normal) << 8) | (code & 0xFF);
}
