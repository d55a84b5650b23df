/*
 * Compares the effective user id, not the real one, with root's 0.
 */
#include "account.h"

#include <unistd.h>

namespace platform {

bool isAdministrator()
{
    return ::geteuid() == 0;
}

}  // namespace platform
