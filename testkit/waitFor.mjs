// Waiting for a condition instead of for a fixed time: a test that waits for what it expects
// passes as soon as it holds, and on a loaded machine only needs longer, never fails for it.
import { isDeepStrictEqual } from 'node:util';

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

/** Polls `probe` until it answers a truthy value, which it returns; throws after `timeoutMs`. */
export async function waitFor(
  probe,
  { timeoutMs = 20000, intervalMs = 100, what = 'condition' } = {},
) {
  const deadline = Date.now() + timeoutMs;
  let last;
  while (Date.now() < deadline) {
    last = await probe();
    if (last) return last;
    await sleep(intervalMs);
  }
  throw new Error(`timed out waiting for ${what}`);
}

/**
 * Polls `probe` until its answer deep-equals `expected` and returns the last answer, also when
 * it never got there, so the caller's own assertion shows the difference.
 */
export async function settledValue(probe, expected, { timeoutMs = 20000, intervalMs = 50 } = {}) {
  const deadline = Date.now() + timeoutMs;
  let last = await probe();
  while (!isDeepStrictEqual(last, expected) && Date.now() < deadline) {
    await sleep(intervalMs);
    last = await probe();
  }
  return last;
}
