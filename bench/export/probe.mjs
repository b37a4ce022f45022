// Where an export's time goes, seen from the page without changing the export: the capture
// frames the capture library adds and removes, every image encoding, the base64 step before
// the shell's write, image fetches, and the stretches in which the page's thread never got
// to run a timer. The same scripts run in WebKitGTK (through WebDriver) and in Chromium.

/** Installs the probe once per page load. */
export const INSTALL_PROBE = `
if (!window.__exportProbe) {
  const now = () => performance.now();
  const probe = { events: [], blocks: [], clickAt: 0, active: false, lastTick: 0 };
  window.__exportProbe = probe;
  const note = (kind, start, end, extra) =>
    probe.active && probe.events.push({ kind, start, end, ...extra });
  new MutationObserver((records) => {
    const at = now();
    for (const record of records) {
      for (const node of record.addedNodes) if (node.tagName === 'IFRAME') node.__benchAdded = at;
      for (const node of record.removedNodes)
        if (node.tagName === 'IFRAME' && node.__benchAdded !== undefined)
          note('capture', node.__benchAdded, at, {});
    }
  }).observe(document.body, { childList: true });
  const toBlob = HTMLCanvasElement.prototype.toBlob;
  HTMLCanvasElement.prototype.toBlob = function (callback, type, quality) {
    const start = now();
    const pixels = this.width * this.height;
    return toBlob.call(this, (blob) => {
      note('encode ' + type, start, now(), { pixels, bytes: blob ? blob.size : 0 });
      callback(blob);
    }, type, quality);
  };
  const toDataURL = HTMLCanvasElement.prototype.toDataURL;
  HTMLCanvasElement.prototype.toDataURL = function (...args) {
    const start = now();
    const url = toDataURL.apply(this, args);
    note('encode ' + (args[0] || 'image/png'), start, now(), { pixels: this.width * this.height, bytes: url.length });
    return url;
  };
  const getImageData = CanvasRenderingContext2D.prototype.getImageData;
  CanvasRenderingContext2D.prototype.getImageData = function (...args) {
    const start = now();
    const data = getImageData.apply(this, args);
    note('read pixels', start, now(), {});
    return data;
  };
  const readAsDataURL = FileReader.prototype.readAsDataURL;
  FileReader.prototype.readAsDataURL = function (blob) {
    const start = now();
    this.addEventListener('loadend', () => note('base64', start, now(), { bytes: blob.size }), { once: true });
    return readAsDataURL.call(this, blob);
  };
  const pageFetch = window.fetch;
  window.fetch = function (...args) {
    const start = now();
    const answer = pageFetch.apply(this, args);
    answer.finally(() => note('fetch', start, now(), {}));
    return answer;
  };
  setInterval(() => {
    const at = now();
    if (probe.active && probe.lastTick && at - probe.lastTick > 50)
      probe.blocks.push({ start: probe.lastTick, end: at });
    probe.lastTick = at;
  }, 10);
}`;

/** Clicks the button labelled `arguments[0]` on the next task, so the caller returns first. */
export const CLICK = `
const probe = window.__exportProbe;
const button = [...document.querySelectorAll('button')].find((b) => b.textContent === arguments[0]);
probe.events = [];
probe.blocks = [];
probe.status = document.querySelector('.statusbar span')?.textContent ?? '';
setTimeout(() => {
  probe.active = true;
  probe.lastTick = performance.now();
  probe.clickAt = probe.lastTick;
  button.click();
}, 0);
return probe.status;`;

/** The probe's record of the last export, times in ms from the click. */
export const READ_PROBE = `
const probe = window.__exportProbe;
probe.active = false;
const from = (entry) => ({ ...entry, start: entry.start - probe.clickAt, end: entry.end - probe.clickAt });
return {
  events: probe.events.map(from),
  blocks: probe.blocks.map(from),
  status: document.querySelector('.statusbar span')?.textContent ?? '',
  statusBefore: probe.status,
  layoutWidth: document.querySelector('article.vq-content')?.getBoundingClientRect().width ?? 0,
};`;

const sum = (list) => list.reduce((total, entry) => total + (entry.end - entry.start), 0);

/** When the longest stall began (s from the click) and which recorded steps it overlapped. */
function whereBlock(blocks, events, captures) {
  const block = blocks.reduce(
    (longest, next) =>
      !longest || next.end - next.start > longest.end - longest.start ? next : longest,
    null,
  );
  if (!block) return '';
  const overlaps = (event) => event.start < block.end && event.end > block.start;
  const steps = events
    .filter(overlaps)
    .map((event) =>
      event.kind === 'capture'
        ? `capture ${captures.indexOf(event) + 1}/${captures.length}`
        : event.kind,
    );
  return `at ${(block.start / 1000).toFixed(1)} s, during ${[...new Set(steps)].join(', ') || 'no recorded step'}`;
}

/**
 * The phases of one export from the probe's record; `doneAt` is when the file was complete
 * (ms from the click, as the bench saw it).
 */
export function phases(record, doneAt) {
  const { events, blocks } = record;
  const of = (kind) => events.filter((event) => event.kind === kind);
  const captures = of('capture');
  const jpeg = of('encode image/jpeg');
  const png = of('encode image/png');
  const base64 = of('base64').at(-1);
  const lastEncode = Math.max(0, ...[...jpeg, ...png].map((event) => event.end));
  // The document assembly (PDF output, or the Word package) is the longest stretch of a busy
  // thread between the last image and the base64 step; the save dialog's wait lies there too
  // but leaves the thread idle.
  const assembly = blocks
    .filter((block) => block.end > lastEncode && (!base64 || block.start < base64.start))
    .reduce((longest, block) => Math.max(longest, block.end - block.start), 0);
  return {
    firstCapture: captures[0]?.start ?? 0,
    captures: captures.length,
    captureMs: sum(captures),
    jpegs: jpeg.length,
    jpegMs: sum(jpeg),
    jpegMpx: jpeg.reduce((total, event) => total + event.pixels, 0) / 1e6,
    jpegBytes: jpeg.reduce((total, event) => total + event.bytes, 0),
    pngs: png.length,
    pngMs: sum(png),
    readPixelsMs: sum(of('read pixels')),
    fetches: of('fetch').length,
    fetchMs: sum(of('fetch')),
    assemblyMs: assembly,
    base64Ms: base64 ? base64.end - base64.start : 0,
    outputBytes: base64?.bytes ?? 0,
    writeMs: base64 ? doneAt - base64.end : 0,
    lastEncode,
    longestBlockMs: blocks.reduce(
      (longest, block) => Math.max(longest, block.end - block.start),
      0,
    ),
    longestCaptureMs: captures.reduce(
      (longest, capture) => Math.max(longest, capture.end - capture.start),
      0,
    ),
    longestBlockWhere: whereBlock(blocks, events, captures),
    done: doneAt,
  };
}
