// signal_loader.h - the viewer's loader: a signal text into a store of
// single-precision values.
#ifndef SIGNAL_LOADER_H
#define SIGNAL_LOADER_H

#include <cstddef>
#include <cstdio>

// The request for the store's memory that was refused, if any.
enum SignalStoreRefused {
    SIGNAL_STORE_GRANTED,  // every request was granted
    SIGNAL_STORE_FIRST,    // the first store
    SIGNAL_STORE_GROWTH,   // a growth (also past the largest store)
};

// Reads `in` to its end: white-space separated numbers as "%f" reads them,
// held in single precision. Always sets *count. Returns the store (release
// it with release_signal; count may be 0 for a text with no numbers), or
// nullptr when the text was rejected: a token that is not a number, or a
// read error. Writes "DEBUG: Loaded signal size: %d" and, on rejection, one
// "ERROR: " line to standard error. When memory for the store is refused it
// gives nothing back, writes nothing and puts in *refused which request it
// was (a caller that passes none sees a store of nothing); what that means
// for the run is the program's to say. The values, the verdict and the
// count it stopped after are those of a loop of fscanf(in, "%f", ...), but
// the text is read in large blocks through fread; a stream already at its
// end is not read. One text is loaded at a time.
float *load_signal(FILE *in, int *count, SignalStoreRefused *refused = nullptr);

// The text as a function hands it over: read_fn(source, buf, size) puts up
// to size bytes of it into buf and returns how many, 0 at its end, or -1
// when it cannot be read. load_signal reads its stream through one; tests
// give their own (pieces of any size, a failure on cue).
using SignalReadFn = long (*)(void *source, char *buf, size_t size);

// load_signal on such a text, with the same store, verdicts and messages.
// What was read before a read error counts as the text, cut there.
float *load_signal_from(SignalReadFn read_fn, void *source, int *count,
                        SignalStoreRefused *refused = nullptr);

// Gives a store of load_signal back (nullptr is allowed).
void release_signal(float *store);

#endif
