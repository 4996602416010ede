#pragma once

// The archive form of durations: kr:ti, the interval in seconds with 17 significant digits.

void kraRegisterDurationCoding();
