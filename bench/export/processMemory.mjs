// Memory of the engine processes this bench started, read from /proc: the resident set and,
// where the kernel offers it, the proportional set (shared pages split between their users).
import { readdirSync, readFileSync } from 'node:fs';

function readOr(path, fallback) {
  try {
    return readFileSync(path, 'utf8');
  } catch {
    return fallback;
  }
}

/** {pid, comm, ppid} of every process visible now. */
function processTable() {
  const table = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    const stat = readOr(`/proc/${name}/stat`, '');
    const close = stat.lastIndexOf(')');
    if (close < 0) continue;
    const comm = stat.slice(stat.indexOf('(') + 1, close);
    const ppid = Number(stat.slice(close + 2).split(' ')[1]);
    table.push({ pid: Number(name), comm, ppid });
  }
  return table;
}

/** Every process below `root` (children, their children, ...). */
export function descendants(root = process.pid) {
  const table = processTable();
  const found = [];
  let parents = new Set([root]);
  while (parents.size > 0) {
    const children = table.filter((entry) => parents.has(entry.ppid));
    found.push(...children);
    parents = new Set(children.map((entry) => entry.pid));
  }
  return found;
}

export const commandLine = (pid) => readOr(`/proc/${pid}/cmdline`, '').split('\0').join(' ');

const kilobytes = (text, field) => {
  const match = new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(text);
  return match ? Number(match[1]) : null;
};

/** Resident and proportional set of `pid` in MiB (null where unreadable). */
export function memoryOf(pid) {
  const rss = kilobytes(readOr(`/proc/${pid}/status`, ''), 'VmRSS');
  const pss = kilobytes(readOr(`/proc/${pid}/smaps_rollup`, ''), 'Pss');
  return { rss: rss === null ? null : rss / 1024, pss: pss === null ? null : pss / 1024 };
}

/**
 * Samples the processes `findPids()` names every `intervalMs` until `stop()`, which answers
 * the peaks per pid: {pid: {rss, pss, samples}}.
 */
export function sampleMemory(findPids, intervalMs = 100) {
  const peaks = new Map();
  const sample = () => {
    for (const pid of findPids()) {
      const { rss, pss } = memoryOf(pid);
      if (rss === null) continue;
      const peak = peaks.get(pid) ?? { rss: 0, pss: 0, samples: 0 };
      peak.rss = Math.max(peak.rss, rss);
      peak.pss = Math.max(peak.pss, pss ?? 0);
      peak.samples += 1;
      peaks.set(pid, peak);
    }
  };
  sample();
  const timer = setInterval(sample, intervalMs);
  return {
    stop() {
      clearInterval(timer);
      sample();
      return peaks;
    },
  };
}

/** Of `pids`, the one whose resident set grew most from `before` to `peaks`: the process
 * holding the page; the others only idle. */
export function grownMost(pids, before, peaks) {
  const growth = (pid) => peaks.get(pid)?.rss - before[pid].rss;
  return pids.reduce(
    (best, candidate) => (growth(candidate) > growth(best) ? candidate : best),
    pids[0],
  );
}
