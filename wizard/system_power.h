#pragma once
// Powering the computer off: asks the login manager (systemd-logind over the system
// D-Bus) to power off, as the user's own request, so the desktop's rules apply.
// False when there is no such service or it refused.
bool RequestSystemPowerOff();
