#pragma once

namespace uitest
{
/** Before a test puts an editor on the X server: the server's errors are
    answered without ending the process, as a host's handler does (message thread). */
void answerXErrors();
} // namespace uitest
