#pragma once

/// The alignments of text, in paragraphs and in cells; the numbers are the system's.
enum class TextAlignment { Left = 0, Right = 1, Center = 2, Justified = 3, Natural = 4 };
