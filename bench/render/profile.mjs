// Records a CPU profile of renders of one text and prints the functions with the most self
// time, which is where avoidable costs show first.
const TOP = 25;

export async function printProfile(page, text) {
  const session = await page.context().newCDPSession(page);
  await session.send('Profiler.enable');
  await session.send('Profiler.setSamplingInterval', { interval: 100 });
  await session.send('Profiler.start');
  await page.evaluate((t) => window.skvoBench(t, 3), text);
  const { profile } = await session.send('Profiler.stop');

  const selfTime = new Map();
  const byId = new Map(profile.nodes.map((node) => [node.id, node]));
  const intervals = profile.timeDeltas;
  profile.samples.forEach((id, index) => {
    const { callFrame } = byId.get(id);
    const key = `${callFrame.functionName || '(anonymous)'} ${callFrame.url.split('/').pop()}:${callFrame.lineNumber}:${callFrame.columnNumber}`;
    selfTime.set(key, (selfTime.get(key) ?? 0) + (intervals[index] ?? 0) / 1000);
  });
  const total = [...selfTime.values()].reduce((a, b) => a + b, 0);
  console.log(`\nself time, renderer and marked on 1 MB (total ${total.toFixed(0)} ms):`);
  for (const [key, ms] of [...selfTime].sort((a, b) => b[1] - a[1]).slice(0, TOP)) {
    console.log(
      `${ms.toFixed(1).padStart(9)} ms  ${((100 * ms) / total).toFixed(1).padStart(5)}%  ${key}`,
    );
  }
}
