#!/usr/bin/python3
"""Anchor for the speed and memory of steady-noise analysis: the same averaged spectra as

    sonorix-cli bands FILE.wav --signal random --segment 4096

done by scipy: the auto-spectra of six channels and the cross-spectra of the three pairs
(scipy.signal.welch and scipy.signal.csd, Hann, 4096 points, half overlap) of a six-channel
float WAV of 60 s at 48 kHz (written once into a temporary folder, or --minutes long). It prints
the script's wall time and peak memory, and with --cli the batch tool's beside it and their
ratios (best of the rounds; the memory is the peak resident size of each process):

    /usr/bin/python3 tools/bench_averaged_scipy.py --cli build/src/cli/sonorix-cli
    /usr/bin/python3 tools/bench_averaged_scipy.py --cli build/src/cli/sonorix-cli --minutes 20 --only-cli

Needs Debian's python3-numpy and python3-scipy.
"""

import argparse
import os
import resource
import subprocess
import sys
import tempfile
import time
import wave

import numpy as np

RATE = 48000
SEGMENT = 4096


def write_wav(path, seconds):
    """Six channels of independent noise, 32-bit float, written a second at a time."""
    rng = np.random.default_rng(1)
    with open(path, "wb") as f:
        frames = seconds * RATE
        data_bytes = frames * 6 * 4
        header = b"RIFF" + (36 + data_bytes).to_bytes(4, "little") + b"WAVE"
        header += b"fmt " + (16).to_bytes(4, "little") + (3).to_bytes(2, "little") + (6).to_bytes(2, "little")
        header += RATE.to_bytes(4, "little") + (RATE * 24).to_bytes(4, "little")
        header += (24).to_bytes(2, "little") + (32).to_bytes(2, "little")
        header += b"data" + data_bytes.to_bytes(4, "little")
        f.write(header)
        for _ in range(seconds):
            f.write((rng.standard_normal((RATE, 6)) * 0.05).astype("<f4").tobytes())


def scipy_run(path):
    """The script's own work in a child process, so its peak memory is its own."""
    script = (
        "import sys, numpy as np, scipy.signal as ss\n"
        "raw = np.fromfile(sys.argv[1], dtype='<f4', offset=44).reshape(-1, 6).astype(np.float64)\n"
        f"kw = dict(fs={RATE}, window='hann', nperseg={SEGMENT}, noverlap={SEGMENT // 2})\n"
        "for a in range(3):\n"
        "    p, q = raw[:, 2 * a], raw[:, 2 * a + 1]\n"
        "    ss.welch(p, **kw); ss.welch(q, **kw); ss.csd(p, q, **kw)\n"
    )
    return [sys.executable, "-c", script, path]


def timed(command):
    before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    wall = time.perf_counter() - start
    # The children's peak is a running maximum: a smaller child after a larger one shows none.
    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    return wall, (peak if peak > before else None)


def peak_of(command):
    """Peak resident size of one run, in MB, from GNU time's report."""
    out = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True, check=True).stderr.strip().splitlines()
    return int(out[-1]) / 1024.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cli", help="the batch tool to time beside the script")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--minutes", type=float, default=1.0)
    parser.add_argument("--only-cli", action="store_true", help="skip the scipy run (long files)")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "noise.wav")
        write_wav(path, int(args.minutes * 60))
        store = os.path.join(folder, "store.ini")
        cli = [args.cli, "bands", "--store", store, path, "--signal", "random", "--segment", str(SEGMENT),
               "--sens", "50,50,50,50,50,50"] if args.cli else None
        scipy_best = cli_best = float("inf")
        for _ in range(args.rounds):
            if not args.only_cli:
                scipy_best = min(scipy_best, timed(scipy_run(path))[0])
            if cli:
                cli_best = min(cli_best, timed(cli)[0])
        print(f"recording: {args.minutes:g} min x {RATE} Hz x 6 channels, float WAV")
        if not args.only_cli:
            print(f"scipy script: {scipy_best:.3f} s, peak {peak_of(scipy_run(path)):.0f} MB")
        if cli:
            print(f"sonorix-cli:  {cli_best:.3f} s, peak {peak_of(cli):.0f} MB")
            if not args.only_cli:
                print(f"ratio (sonorix-cli / scipy): {cli_best / scipy_best:.2f} (goal: at most 0.15)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
