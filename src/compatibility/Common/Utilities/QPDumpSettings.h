#pragma once

/// Whether binary dumps are made for quality assurance; process-wide, initially NO.
class QPDumpSettings {
public:
    static void setDumpForQA(bool flag);
    static bool isDumpForQA();
};
