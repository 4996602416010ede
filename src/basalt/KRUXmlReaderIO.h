#pragma once

// Input callbacks that let libxml2's readers and parsers pull their bytes from an input stream.
// The context is a KRUInputStream whose count the reader's creator gave to the reader (take it
// with `Ref::leak()`); the close callback releases it.

/// Reads up to `length` bytes into the buffer; an Exception of the stream is logged as
/// "Exception while reading XML: <reason>" and answers -1, which the reader takes as an I/O error.
int KRUXmlReaderIORead(void* context, char* buffer, int length);
/// Sends `closeLocalStream` to the stream, releases it and answers 0.
int KRUXmlReaderIOClose(void* context);
