"""import heartsim: the module against heartsim itself and the library's rules."""
import gc
import os
import subprocess

import numpy as np
import pytest

import heartsim

FIELDS = ["beat_count", "output_rate", "internal_rate", "hr_mean", "hr_std", "lf_center",
          "hf_center", "lf_width", "hf_width", "lf_hf_ratio", "state_dim", "x_initial",
          "z_initial", "seed", "noise_amplitude", "y_initial"]
SMALL = {"beat_count": 8}


def test_defaults_are_the_sixteen_fields_in_order():
    assert list(heartsim.DEFAULTS) == FIELDS
    assert heartsim.DEFAULTS["beat_count"] == 256 and heartsim.DEFAULTS["hr_mean"] == 60.0
    assert heartsim.DEFAULTS["seed"] == 1 and heartsim.DEFAULTS["noise_amplitude"] == 0.0


def test_default_signal_is_heartsims_output_line_for_line():
    lines = subprocess.run([os.environ["HEARTSIM"]], check=True, capture_output=True,
                           text=True).stdout.splitlines()
    samples = heartsim.generate()
    assert samples.dtype == np.float64 and samples.ndim == 1
    assert ["%f" % v for v in samples] == lines
    assert np.array_equal(heartsim.generate(**heartsim.DEFAULTS), samples)


def test_annotations_are_int64_indices_of_the_signal():
    samples, waves = heartsim.generate(annotate=True)
    assert list(waves) == ["P", "Q", "R", "S", "T"]
    for indices in waves.values():
        assert indices.dtype == np.int64 and np.all(np.diff(indices) > 0)
        assert indices[0] >= 0 and indices[-1] < len(samples)
    r = waves["R"]
    assert len(r) == 256 and np.all(samples[r] > 0.6)
    assert np.array_equal(heartsim.generate(annotate=False), samples)


def test_the_arrays_of_one_signal_outlive_each_other():
    x, waves = heartsim.generate(annotate=True, **SMALL)
    kept = x.copy(), {k: v.copy() for k, v in waves.items()}
    del x
    gc.collect()
    r = waves.pop("R")
    assert all(np.array_equal(waves[k], kept[1][k]) for k in waves)
    del waves
    gc.collect()
    assert np.array_equal(r, kept[1]["R"])
    assert np.array_equal(heartsim.generate(**SMALL), kept[0])


def test_fields_change_the_signal():
    base = heartsim.generate(**SMALL)
    assert len(heartsim.generate(beat_count=16)) > len(base)
    assert len(heartsim.generate(output_rate=128, **SMALL)) == (len(base) - 1) // 2 + 1
    assert not np.array_equal(heartsim.generate(seed=2, **SMALL), base)
    noisy = heartsim.generate(noise_amplitude=0.25, **SMALL)
    assert 0 < np.max(np.abs(noisy - base)) <= 0.25
    assert np.array_equal(heartsim.generate(hr_mean=60, **SMALL), base)  # an int for a double


@pytest.mark.parametrize("fields, error", [
    ({"heart_rate": 60}, TypeError),
    ({"beat_count": 2.5}, TypeError),
    ({"hr_mean": "60"}, TypeError),
    ({"seed": 2 ** 31}, ValueError),
    ({"seed": -2 ** 31 - 1}, ValueError),
    ({"seed": 2 ** 64}, ValueError),
    ({"seed": -2 ** 64}, ValueError),
    ({"hr_mean": 2 ** 1024}, ValueError),
])
def test_wrong_fields_and_types(fields, error):
    with pytest.raises(error):
        heartsim.generate(**fields)


@pytest.mark.parametrize("seed", [2 ** 31 - 1, -2 ** 31, np.int64(7), True])
def test_whole_numbers_at_the_ends_of_32_bits_are_seeds(seed):
    samples = heartsim.generate(seed=seed, **SMALL)
    assert len(samples) == len(heartsim.generate(**SMALL))
    assert np.array_equal(samples, heartsim.generate_many([{"seed": int(seed), **SMALL}])[0])


@pytest.mark.parametrize("fields, message", [
    ({"beat_count": 0}, "beat_count must be greater than 0"),
    ({"output_rate": 300}, "internal_rate must be at least output_rate"),
    ({"hr_std": -1e-300}, "hr_std must be at least 0"),
    ({"lf_width": 0.0}, "lf_width must be greater than 0"),
    ({"state_dim": 4}, "state_dim must be 3"),
    ({"noise_amplitude": float("nan")}, "noise_amplitude must be a finite number"),
    ({"hf_center": 1e6, "lf_hf_ratio": 0.0},
     "lf_center, hf_center, lf_width, hf_width and lf_hf_ratio give an RR spectrum without spread"),
])
def test_broken_conditions_are_value_errors_with_the_librarys_message(fields, message):
    with pytest.raises(ValueError, match="^" + message.replace("(", r"\(") + "$"):
        heartsim.generate(**fields)
    with pytest.raises(ValueError):
        heartsim.generate_many([SMALL, fields])


def test_generate_many_equals_the_calls_one_by_one():
    records = [{"seed": s, "hr_mean": 50 + 10 * s, "beat_count": 8 + s, "noise_amplitude": 0.01 * s}
               for s in range(10)]
    alone = [heartsim.generate(**r, annotate=True) for r in records]
    for workers in (None, 1, 3, 64):
        together = heartsim.generate_many(records, workers=workers, annotate=True)
        assert len(together) == len(records)
        for (a, wa), (b, wb) in zip(alone, together):
            assert np.array_equal(a, b)
            assert all(np.array_equal(wa[k], wb[k]) for k in wa)
    plain = heartsim.generate_many(records[:2])
    assert all(np.array_equal(p, a[0]) for p, a in zip(plain, alone))
    assert heartsim.generate_many([]) == []
    assert len(heartsim.generate_many(records[:2], workers=2 ** 70)) == 2
    for workers, error in ((0, ValueError), (-2 ** 70, ValueError), (1.0, TypeError)):
        with pytest.raises(error):
            heartsim.generate_many(records, workers=workers)
    with pytest.raises(TypeError):
        heartsim.generate_many([{"nope": 1}])
    with pytest.raises(TypeError):
        heartsim.generate_many([3])


def test_help_lists_every_field_with_unit_and_default():
    text = heartsim.generate.__doc__
    for name, value in heartsim.DEFAULTS.items():
        assert "%s (" % name in text and ", %r)" % value in text, name
    assert "beats per minute" in text and "Hz" in text
