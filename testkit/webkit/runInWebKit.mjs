// Runs a bundled bench page in a WebKitGTK web view, the engine of the desktop program:
// the page and its corpus go into a temporary folder of files, which the driver loads under
// xvfb-run and hands the jobs (see webkitDriver.py).
import { spawn } from 'node:child_process';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const driver = new URL('./webkitDriver.py', import.meta.url).pathname;

function runDriver(pageUri, jobs, shown) {
  const args = ['-a', '/usr/bin/python3', driver, pageUri, ...(shown ? ['--shown'] : [])];
  return new Promise((resolve, reject) => {
    const child = spawn('xvfb-run', args, {
      stdio: ['pipe', 'pipe', 'inherit'],
    });
    let out = '';
    child.stdout.on('data', (chunk) => (out += chunk));
    child.on('error', reject);
    child.on('close', (code) => {
      if (code !== 0) reject(new Error(`the WebKitGTK driver exited with ${code}`));
      else resolve(JSON.parse(out));
    });
    child.stdin.end(JSON.stringify(jobs));
  });
}

/**
 * Loads `script` (the bench page's bundle) with `corpus` as `window.SKVO_CORPUS` and runs
 * `jobs` ({call, fresh}, as the driver takes them). Answers the engine's version and the
 * answer of each job; a job that threw fails the whole run. A bench that waits for
 * animation frames asks for a `shown` window, drawn in frames as on screen.
 */
export async function runInWebKit(script, corpus, jobs, { shown = false } = {}) {
  const dir = await mkdtemp(join(tmpdir(), 'skvo-webkit-bench-'));
  try {
    await writeFile(join(dir, 'bench.js'), script);
    await writeFile(join(dir, 'corpus.js'), `window.SKVO_CORPUS = ${JSON.stringify(corpus)};`);
    await writeFile(
      join(dir, 'index.html'),
      '<!doctype html><html><head><meta charset="utf-8"><script src="corpus.js"></script>' +
        '<script src="bench.js"></script></head><body></body></html>',
    );
    const { webkit, answers } = await runDriver(`file://${dir}/index.html`, jobs, shown);
    const failed = answers.find((answer) => answer && answer.error);
    if (failed) throw new Error(`WebKitGTK: ${failed.error}`);
    return { webkit, answers };
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}
