// loader_checks.h - load_signal run on a text every way a text reaches it,
// each run checked against the fscanf("%f") loop on the same bytes.
#ifndef LOADER_CHECKS_H
#define LOADER_CHECKS_H

#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "loader_reference.h"

// The loop on `text`, over a memory stream.
ReferenceLoad fscanf_load(const std::string &text);

// A stream reading `text` from a descriptor of its own (a memory file), so
// that the loader takes its read(2) path; nullptr if none can be made.
FILE *descriptor_stream(const std::string &text);

// Runs `load` (given the count to set, returning the store) with standard
// error caught and expects exactly what the loop gave: the same lines, a
// store only for an accepted text, the same bits in every value. `how`
// names the run in a failure.
void expect_like_fscanf(const ReferenceLoad &want, const std::string &how,
                        const std::function<float *(int *)> &load);

// A stream reading `text` from a pipe, written by a thread in pieces of
// odd sizes; *writer is that thread, to be joined once the stream is read.
FILE *pipe_stream(const std::string &text, std::thread *writer);

// The same for every way: a stream with no descriptor, a descriptor, a
// pipe, and pieces of 1, 2, 3 and 7 bytes (of 4093 and 65537 for texts
// over 100 kB). With `every_cut`, also two pieces cut at each place of the
// text (for texts of a few hundred bytes).
void expect_every_way_like_fscanf(const std::string &text, bool every_cut);

#endif
