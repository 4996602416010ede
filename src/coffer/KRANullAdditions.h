#pragma once

// The archive form of the null object: an empty element that reads back as the shared null.

void kraRegisterNullCoding();
