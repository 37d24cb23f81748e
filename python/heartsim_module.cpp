// heartsim_module.cpp - `import heartsim`: the library's generations as
// numpy arrays, one at a time or many at once on threads.
//
// Python's objects are touched only with the interpreter's lock held: the
// records are read into HeartsimParams first, the generations run with the
// lock released, and their results become arrays once it is taken again.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "heartsim.h"

namespace py = pybind11;

namespace {
// ---- 1. The record's fields ----------------------------------------------------
struct Field {
    const char *name;
    int32_t HeartsimParams::*integer;  // one of the two is set
    double HeartsimParams::*real;
    const char *unit;
    const char *meaning;
};

const Field FIELDS[] = {
    {"beat_count", &HeartsimParams::beat_count, nullptr, "beats",
     "beats the RR series is sized for"},
    {"output_rate", &HeartsimParams::output_rate, nullptr, "Hz", "sampling rate of the samples"},
    {"internal_rate", &HeartsimParams::internal_rate, nullptr, "Hz",
     "sampling rate of the integration, at least output_rate"},
    {"hr_mean", nullptr, &HeartsimParams::hr_mean, "beats per minute", "mean heart rate"},
    {"hr_std", nullptr, &HeartsimParams::hr_std, "beats per minute",
     "standard deviation of the heart rate"},
    {"lf_center", nullptr, &HeartsimParams::lf_center, "Hz",
     "centre of the low-frequency peak of the RR spectrum"},
    {"hf_center", nullptr, &HeartsimParams::hf_center, "Hz",
     "centre of the high-frequency peak; also the baseline wander's frequency"},
    {"lf_width", nullptr, &HeartsimParams::lf_width, "Hz",
     "standard deviation of the low-frequency peak"},
    {"hf_width", nullptr, &HeartsimParams::hf_width, "Hz",
     "standard deviation of the high-frequency peak"},
    {"lf_hf_ratio", nullptr, &HeartsimParams::lf_hf_ratio, "ratio",
     "power of the low-frequency peak over the high-frequency one"},
    {"state_dim", &HeartsimParams::state_dim, nullptr, "count", "model variables: must be 3"},
    {"x_initial", nullptr, &HeartsimParams::x_initial, "model units", "initial x"},
    {"z_initial", nullptr, &HeartsimParams::z_initial, "model units", "initial z"},
    {"seed", &HeartsimParams::seed, nullptr, "none", "seed of the random source"},
    {"noise_amplitude", nullptr, &HeartsimParams::noise_amplitude, "output units",
     "amplitude of the additive uniform noise"},
    {"y_initial", nullptr, &HeartsimParams::y_initial, "model units", "initial y"},
};

const char *const WAVE_NAMES[HEARTSIM_WAVES] = {"P", "Q", "R", "S", "T"};

HeartsimParams defaults() {
    HeartsimParams p;
    heartsim_default_params(&p);
    return p;
}

// ---- 2. From Python ----------------------------------------------------------------
// A whole number (an int or anything with __index__, never a float) into
// *v; returns 0, or 1 or -1 for one above or below 64 bits, which leaves
// *v -1. Anything else is a TypeError.
int whole_number(const std::string &name, const py::handle &value, long long *v) {
    if (PyFloat_Check(value.ptr()) || !PyIndex_Check(value.ptr())) {
        throw py::type_error(name + " must be an integer");
    }
    const auto index = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
    if (!index) throw py::error_already_set();
    int overflow = 0;
    *v = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
    if (*v == -1 && PyErr_Occurred()) throw py::error_already_set();
    return overflow;
}

// An unknown field or a value of the wrong type is a TypeError; a whole
// number outside 32 bits a ValueError.
void set_field(HeartsimParams &p, const std::string &name, const py::handle &value) {
    for (const Field &f : FIELDS) {
        if (name != f.name) continue;
        if (f.integer != nullptr) {
            long long v = 0;
            if (whole_number(name, value, &v) != 0 || v < INT32_MIN || v > INT32_MAX) {
                throw py::value_error(name + " must lie in -2147483648 .. 2147483647");
            }
            p.*f.integer = static_cast<int32_t>(v);
        } else {
            const double v = PyFloat_AsDouble(value.ptr());
            if (v == -1.0 && PyErr_Occurred()) {
                // A whole number too large for a double is a number, and
                // not a finite one.
                const bool too_large = PyErr_ExceptionMatches(PyExc_OverflowError) != 0;
                PyErr_Clear();
                if (too_large) throw py::value_error(name + " must be a finite number");
                throw py::type_error(name + " must be a number");
            }
            p.*f.real = v;
        }
        return;
    }
    throw py::type_error("unknown field '" + name + "'");
}

HeartsimParams record_of(const py::handle &fields) {
    if (!py::isinstance<py::dict>(fields)) throw py::type_error("a record must be a dict");
    HeartsimParams p = defaults();
    for (auto item : py::reinterpret_borrow<py::dict>(fields)) {
        if (!py::isinstance<py::str>(item.first)) throw py::type_error("field names are strings");
        set_field(p, item.first.cast<std::string>(), item.second);
    }
    return p;
}

// ---- 3. To Python --------------------------------------------------------------------
[[noreturn]] void raise(const HeartsimError &e) {
    if (e.code == HEARTSIM_ERROR_NO_MEMORY) throw std::bad_alloc();
    throw py::value_error(e.message);
}

// The arrays of one signal, over the library's own memory, not copied:
// they share one owner of the signal, which releases it when the last of
// them is gone. Until the owner is made, *s keeps the signal.
py::object result_of(HeartsimSignal &s, bool annotate) {
    auto held = std::make_unique<HeartsimSignal>(s);
    py::capsule owner(held.get(), [](void *p) {
        auto *signal = static_cast<HeartsimSignal *>(p);
        heartsim_signal_free(signal);
        delete signal;
    });
    const HeartsimSignal *signal = held.release();
    s = HeartsimSignal{};
    py::array_t<double> samples(static_cast<py::ssize_t>(signal->count), signal->samples, owner);
    if (!annotate) return samples;
    py::dict waves;
    for (int w = 0; w < HEARTSIM_WAVES; ++w) {
        const auto n = static_cast<py::ssize_t>(signal->wave_count[w]);
        waves[WAVE_NAMES[w]] =
            n > 0 ? py::array_t<int64_t>(n, signal->wave[w], owner) : py::array_t<int64_t>(0);
    }
    return py::make_tuple(samples, waves);
}

// Frees what the generations gave if converting them fails half way.
struct Signals {
    std::vector<HeartsimSignal> all;
    ~Signals() {
        for (HeartsimSignal &s : all) heartsim_signal_free(&s);
    }
};

// ---- 4. The functions --------------------------------------------------------------
py::object generate(const py::kwargs &kwargs) {
    py::dict fields;
    bool annotate = false;
    for (auto item : kwargs) {
        if (item.first.cast<std::string>() == "annotate") {
            annotate = PyObject_IsTrue(item.second.ptr()) == 1;
        } else {
            fields[item.first] = item.second;
        }
    }
    const HeartsimParams p = record_of(fields);
    Signals out;
    out.all.resize(1);
    HeartsimError e{};
    int code = 0;
    {
        py::gil_scoped_release unlocked;
        code = heartsim_generate(&p, annotate ? HEARTSIM_ANNOTATE : 0, &out.all[0], &e);
    }
    if (code != HEARTSIM_OK) raise(e);
    return result_of(out.all[0], annotate);
}

py::list generate_many(const py::iterable &records, const py::object &workers, bool annotate) {
    std::vector<HeartsimParams> params;
    for (auto r : records) params.push_back(record_of(r));
    size_t threads = std::thread::hardware_concurrency();
    if (!workers.is_none()) {
        // More workers than records are never started, so a huge count is
        // as good as the records' count.
        long long w = 0;
        const int above = whole_number("workers", workers, &w);
        if (above < 0 || (above == 0 && w < 1)) {
            throw py::value_error("workers must be at least 1");
        }
        threads = above > 0 ? SIZE_MAX : static_cast<size_t>(w);
    }
    if (threads == 0) threads = 1;
    if (threads > params.size()) threads = params.size();

    const size_t n = params.size();
    Signals out;
    out.all.resize(n);
    std::vector<HeartsimError> errors(n);
    std::vector<int> codes(n, HEARTSIM_OK);
    {
        py::gil_scoped_release unlocked;
        // Each record is taken by one worker alone (the counter hands it
        // out); its result slot is written by that worker only and read
        // after every worker has been joined.
        std::atomic<size_t> next{0};
        auto work = [&]() {
            for (size_t i = next++; i < n; i = next++) {
                codes[i] = heartsim_generate(&params[i], annotate ? HEARTSIM_ANNOTATE : 0,
                                             &out.all[i], &errors[i]);
            }
        };
        std::vector<std::thread> pool;
        for (size_t t = 1; t < threads; ++t) {
            try {
                pool.emplace_back(work);
            } catch (const std::system_error &) {
                break;  // fewer threads: the others take more records
            }
        }
        work();
        for (std::thread &t : pool) t.join();
    }
    for (size_t i = 0; i < n; ++i) {
        if (codes[i] != HEARTSIM_OK) raise(errors[i]);
    }
    py::list results;
    for (size_t i = 0; i < n; ++i) results.append(result_of(out.all[i], annotate));
    return results;
}

// help(heartsim.generate): every field with its unit and default.
std::string fields_help() {
    const HeartsimParams p = defaults();
    std::string text = "Fields, each a keyword argument (unit, default):\n";
    for (const Field &f : FIELDS) {
        const std::string value = f.integer != nullptr
                                      ? std::to_string(p.*f.integer)
                                      : py::repr(py::float_(p.*f.real)).cast<std::string>();
        text +=
            "    " + std::string(f.name) + " (" + f.unit + ", " + value + "): " + f.meaning + "\n";
    }
    return text;
}
}  // namespace

PYBIND11_MODULE(heartsim, m) {
    m.doc() =
        "Synthetic ECG signals with the samples of their P, Q, R, S and T waves.\n\n"
        "DEFAULTS holds the parameter record's fields and defaults; generate() makes one "
        "signal, generate_many() many at once on threads.";
    py::dict defaults_dict;
    const HeartsimParams p = defaults();
    for (const Field &f : FIELDS) {
        if (f.integer != nullptr) {
            defaults_dict[f.name] = p.*f.integer;
        } else {
            defaults_dict[f.name] = p.*f.real;
        }
    }
    m.attr("DEFAULTS") = defaults_dict;
    const std::string help = fields_help();
    const std::string generate_doc =
        "generate(**fields, annotate=False)\n\n"
        "One signal: a 1-D float64 array of the samples in time order, every "
        "internal_rate // output_rate-th step of the integration. With no fields it "
        "is heartsim's default signal. With annotate=True, (samples, annotations): a dict "
        "'P', 'Q', 'R', 'S', 'T' of int64 arrays of 0-based sample indices, found on the "
        "signal without its noise.\n\n"
        "An unknown field or a value of the wrong type raises TypeError; a value that breaks "
        "the record's conditions ValueError with the library's message.\n\n" +
        help;
    m.def("generate", &generate, generate_doc.c_str());
    const std::string many_doc =
        "generate_many(records, workers=None, annotate=False)\n\n"
        "A list, in order, of generate(**record, annotate=annotate) for each dict of records, "
        "made on `workers` threads (None: one per processor) without the interpreter's lock; "
        "the same as the calls one by one. The first record that fails raises its error.\n\n" +
        help;
    m.def("generate_many", &generate_many, many_doc.c_str(), py::arg("records"),
          py::arg("workers") = py::none(), py::arg("annotate") = false);
}
