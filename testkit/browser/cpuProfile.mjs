// A CPU profile of one piece of work in Chromium (through the DevTools protocol), summed by
// script file and by function, so the costs of libraries and of the viewer's own code show
// apart. Names are those of the bundled page; files tell the libraries apart.
const pad = (ms, total) =>
  `${ms.toFixed(0).padStart(7)} ms ${((100 * ms) / total).toFixed(1).padStart(5)}%`;

/**
 * Profiles `run()` in `page` and prints where the page's main thread spent its time: the
 * busiest script files, then the functions with the most self time.
 */
export async function printCpuProfile(
  page,
  label,
  run,
  { samplingIntervalUs = 200, topFunctions = 15 } = {},
) {
  const session = await page.context().newCDPSession(page);
  await session.send('Profiler.enable');
  await session.send('Profiler.setSamplingInterval', { interval: samplingIntervalUs });
  await session.send('Profiler.start');
  await run();
  const { profile } = await session.send('Profiler.stop');
  await session.detach();

  const byId = new Map(profile.nodes.map((node) => [node.id, node]));
  const byFile = new Map();
  const byFunction = new Map();
  const add = (map, key, ms) => map.set(key, (map.get(key) ?? 0) + ms);
  profile.samples.forEach((id, index) => {
    const { callFrame } = byId.get(id);
    const ms = (profile.timeDeltas[index] ?? 0) / 1000;
    const file = callFrame.url.split('/').pop() || callFrame.functionName || '(native)';
    add(byFile, file, ms);
    add(
      byFunction,
      `${callFrame.functionName || '(anonymous)'} ${file}:${callFrame.lineNumber}:${callFrame.columnNumber}`,
      ms,
    );
  });
  const busy = [...byFile].filter(([file]) => file !== '(idle)');
  const total = busy.reduce((sum, [, ms]) => sum + ms, 0);
  console.log(`\nChromium CPU profile, ${label}: ${total.toFixed(0)} ms busy on the page's thread`);
  for (const [file, ms] of busy.sort((a, b) => b[1] - a[1]).slice(0, 8)) {
    console.log(`  ${pad(ms, total)}  ${file}`);
  }
  console.log('  functions with the most self time:');
  const functions = [...byFunction].filter(([key]) => !key.startsWith('(idle)'));
  for (const [key, ms] of functions.sort((a, b) => b[1] - a[1]).slice(0, topFunctions)) {
    console.log(`  ${pad(ms, total)}  ${key}`);
  }
}
