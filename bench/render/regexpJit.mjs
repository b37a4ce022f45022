// Tells which of marked's rules, and of the renderer's rewritten twins, JavaScriptCore
// compiles to machine code and which it leaves to its much slower interpreter. Runs the
// patterns in the system's JavaScriptCore (the engine of the WebKitGTK web view) through
// regexpJit.py; needs /usr/bin/python3 with python3-gi and gir1.2-javascriptcoregtk-4.1.
import { spawn } from 'node:child_process';
import { bundleForPage } from '../../testkit/browser/bundleForPage.mjs';

const here = new URL('.', import.meta.url).pathname;

function compiledIn(patterns) {
  return new Promise((resolve, reject) => {
    const child = spawn('/usr/bin/python3', [`${here}regexpJit.py`], {
      env: { ...process.env, JSC_dumpRegExpDisassembly: '1' },
      stdio: ['pipe', 'inherit', 'pipe'],
    });
    const chunks = [];
    child.stderr.on('data', (chunk) => chunks.push(chunk));
    child.on('error', reject);
    child.on('close', (code) => {
      if (code !== 0) return reject(new Error(`regexpJit.py exited with ${code}`));
      const reports = Buffer.concat(chunks).toString('latin1').split('\n@@skvo-pattern@@\n');
      resolve(
        patterns.map((_, index) => {
          const report = reports[index + 1] ?? '';
          return ['8', '16'].map((bits) =>
            report.includes(`Generated JIT code for ${bits}-bit regular expression`),
          );
        }),
      );
    });
    child.stdin.end(JSON.stringify(patterns));
  });
}

new Function(await bundleForPage(`${here}regexpJitRules.ts`))();
const rules = globalThis.SKVO_RULES;
const flagsOf = (flags, sticky) => flags.replace(/[gy]/g, '') + (sticky ? 'y' : '');
const patterns = rules.flatMap(([, source, used, flags]) => [
  [source, flagsOf(flags, false)],
  [used, flagsOf(flags, used !== source)],
]);
const compiled = await compiledIn(patterns);
const word = ([eight, sixteen]) =>
  eight && sixteen ? 'compiled' : eight || sixteen ? 'partly' : 'INTERPRETED';
console.log(`${'rule'.padEnd(33)} ${'marked'.padEnd(13)} renderer`);
rules.forEach(([name, source, used], index) => {
  const same = source === used ? ' (the same rule)' : '';
  console.log(
    `${name.padEnd(33)} ${word(compiled[2 * index]).padEnd(13)} ${word(compiled[2 * index + 1])}${same}`,
  );
});
