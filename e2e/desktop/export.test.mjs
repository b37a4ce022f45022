// The exports in the real program: the page's buttons, the native save dialog (answered by a
// stand-in file chooser portal on the test's own bus) and the shell's file writing.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import {
  chmodSync,
  existsSync,
  readFileSync,
  readdirSync,
  statSync,
  watch,
  writeFileSync,
} from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { inspectPdf, pageEndInk, readDocxFile, richDocument } from '../browser/exportChecks.mjs';
import { fileChooserPortal } from '../../testkit/desktop/fakePortals.mjs';
import {
  makeTempDir,
  repoRoot,
  startSecondInstance,
  startSkvo,
  waitFor,
} from '../../testkit/desktop/harness.mjs';
import { REALISTIC } from '../../testkit/inputs/largeDocuments.mjs';

/** Environment for a program whose save dialog answers with `folder`/{proposed name}. */
const saveDialogAnswering = (folder, log) =>
  fileChooserPortal(makeTempDir('skvo-export-data-'), { saveFolder: folder, log });

/** The page's `exported` text in the language it shows. */
function exportedText(language) {
  const file = join(repoRoot, `ui/src/i18n/messages/${language}.ts`);
  return /\bexported: '([^']*)'/.exec(readFileSync(file, 'utf8'))[1];
}

async function openDocument(markdown, env) {
  const dir = makeTempDir('skvo-export-doc-');
  const path = join(dir, 'report.md');
  writeFileSync(path, markdown);
  const app = await startSkvo({ args: [path], env });
  // Complete, so that the status line the exports report on no longer changes by itself.
  await waitFor(
    () =>
      app.execute(
        `const article = document.querySelector('article.vq-content');
         return !!article && article.childElementCount > 0 &&
           article.getAttribute('aria-busy') === 'false' &&
           !document.querySelector('.mermaid-block:not(:has(svg))');`,
      ),
    { timeoutMs: 60000, what: 'the rendered document' },
  );
  // Alerts still reach the native dialog; the test also keeps their texts.
  await app.execute(
    `window.__alerts = [];
     const shown = window.alert;
     window.alert = (message) => { window.__alerts.push(String(message)); shown(message); };`,
  );
  return app;
}

/** Clicks the export button `icon` and waits until it is no longer busy. */
async function runExport(app, icon) {
  await app.execute(
    `const button = [...document.querySelectorAll('button')].find((b) => b.textContent === arguments[0]);
     window.__statusBefore = document.querySelector('.statusbar span').textContent;
     // The button may turn busy only after the click returns: the export has ended once it was
     // seen busy (or the status changed) and no button is busy any more.
     window.__exportSeenBusy = false;
     const seen = new MutationObserver(() => {
       if (document.querySelector('button[aria-busy=true]')) window.__exportSeenBusy = true;
     });
     seen.observe(document.body, { subtree: true, attributes: true, attributeFilter: ['aria-busy'] });
     button.click();`,
    icon,
  );
  await waitFor(
    () =>
      app.execute(
        `const status = document.querySelector('.statusbar span').textContent;
         return (window.__exportSeenBusy || status !== window.__statusBefore) &&
           !document.querySelector("button[aria-busy=true]");`,
      ),
    { timeoutMs: 180000, what: `the ${icon} export` },
  );
  return app.execute(
    `return { status: document.querySelector('.statusbar span').textContent,
              language: document.documentElement.lang || 'en', alerts: window.__alerts };`,
  );
}

describe('exports through the save dialog', () => {
  let app;
  let out;
  let log;

  before(async () => {
    out = makeTempDir('skvo-export-out-');
    log = join(makeTempDir('skvo-export-log-'), 'requests.jsonl');
    app = await openDocument(richDocument(), saveDialogAnswering(out, log));
  });

  after(() => app?.close());

  const requests = () =>
    readFileSync(log, 'utf8')
      .trim()
      .split('\n')
      .map((line) => JSON.parse(line));

  test('a PDF of A4 portrait pages, one JPEG each, none blank', async () => {
    const result = await runExport(app, '🖨️');
    assert.equal(result.status, exportedText(result.language));
    assert.deepEqual(result.alerts, []);
    assert.equal(requests().at(-1).current_name, 'report.pdf');
    const pdf = await inspectPdf(join(out, 'report.pdf'));
    assert.equal(pdf.paper, 'A4');
    assert.ok(pdf.height > pdf.width);
    assert.ok(pdf.pages >= 3, `${pdf.pages} pages`);
    assert.deepEqual(
      pdf.images.map((image) => [image.page, image.encoding]),
      Array.from({ length: pdf.pages }, (_, i) => [i + 1, 'jpeg']),
    );
    for (const [page, ink] of pdf.inkPerPage.entries()) {
      assert.ok(ink > 0.002, `page ${page + 1} looks blank (${ink})`);
    }
  });

  test('a Word document read back by an independent reader', async () => {
    const result = await runExport(app, '📄');
    assert.equal(result.status, exportedText(result.language));
    assert.equal(requests().at(-1).current_name, 'report.docx');
    const doc = await readDocxFile(join(out, 'report.docx'));
    const paragraphs = doc.body.filter((block) => block.kind === 'p');
    assert.equal(paragraphs.find((p) => p.text === 'Export sample')?.style, 'Heading 1');
    const intro = paragraphs.find((p) => p.text.startsWith('Some '));
    assert.equal(
      intro.text,
      'Some bold, italic, struck and code text with a link and E=mc2 inline.',
    );
    assert.equal(intro.runs.find((run) => run.text === 'bold').bold, true);
    const table = doc.body.find((block) => block.kind === 'tbl' && block.rows[0][0] === '#');
    assert.equal(table.rows.length, 71);
    assert.deepEqual(table.shading[0], ['EFF2F5', 'EFF2F5', 'EFF2F5']);
    // The diagram and the display formula, as pictures no wider than 560 px.
    assert.equal(doc.pictures.length, 2);
    for (const picture of doc.pictures) assert.ok(picture.width <= 560 && picture.height > 20);
    for (const part of doc.media) assert.equal(part.declared, part.actual, part.name);
  });
});

/** The page's text for an export given up, in the language it shows. */
function abandonedText(language) {
  const file = join(repoRoot, 'ui/src/i18n/exportNotices.ts');
  const table = readFileSync(file, 'utf8');
  const entry = new RegExp(`\\b${language}: \\{\\s*exportAbandoned:\\s*'([^']*)'`).exec(table);
  return entry[1];
}

describe('an export pressed while a long document arrives, then another opened', () => {
  // Each row: the button pressed while alpha arrives; beta then opens by a second start, and
  // the export, waiting for a complete article, would see beta's.
  for (const icon of ['🌐', '📄']) {
    test(`${icon} writes nothing and says why`, async () => {
      const dir = makeTempDir('skvo-export-race-');
      writeFileSync(join(dir, 'alpha.md'), REALISTIC['1mb.md']());
      writeFileSync(join(dir, 'beta.md'), '# Beta\n\nOnly beta text.\n');
      const out = makeTempDir('skvo-export-out-');
      const log = join(makeTempDir('skvo-export-log-'), 'requests.jsonl');
      const app = await startSkvo({ cwd: dir, env: saveDialogAnswering(out, log) });
      try {
        // A busy machine must not turn alpha into the source view, where nothing waits.
        await app.execute('window.__skvoRenderBudgetMs = 600000;');
        const first = await startSecondInstance(app, ['alpha.md'], dir);
        assert.equal(first.code, 0, first.stderr);
        await waitFor(
          () =>
            app.execute(
              `return document.title.startsWith('alpha.md') &&
                document.querySelector('article.vq-content')?.getAttribute('aria-busy') === 'true';`,
            ),
          { what: 'alpha arriving', timeoutMs: 60_000, intervalMs: 50 },
        );
        // Pressed while alpha still arrives; whether alpha completed before beta came is noted.
        const pressed = await app.execute(
          `const article = document.querySelector('article.vq-content');
           if (article.getAttribute('aria-busy') !== 'true') return false;
           window.__alphaCompleted = false;
           new MutationObserver(() => {
             if (article.getAttribute('aria-busy') === 'false' && document.title.startsWith('alpha.md')) {
               window.__alphaCompleted = true;
             }
           }).observe(article, { attributes: true, attributeFilter: ['aria-busy'] });
           [...document.querySelectorAll('button')].find((b) => b.textContent === arguments[0]).click();
           return true;`,
          icon,
        );
        assert.ok(pressed, 'the button was pressed while alpha arrived');
        const second = await startSecondInstance(app, ['beta.md'], dir);
        assert.equal(second.code, 0, second.stderr);
        await waitFor(() => app.execute(`return document.title.startsWith('beta.md');`), {
          what: 'beta opened',
        });
        assert.equal(
          await app.execute('return window.__alphaCompleted;'),
          false,
          'alpha was complete before beta opened',
        );
        await waitFor(
          () =>
            app.execute(
              `return document.querySelector('article.vq-content')?.getAttribute('aria-busy') === 'false' &&
                !document.querySelector('button[aria-busy=true]');`,
            ),
          { what: 'beta complete and the export over', timeoutMs: 300_000, intervalMs: 500 },
        );
        const { status, language } = await app.execute(
          `return { status: document.querySelector('.statusbar span').textContent,
                    language: document.documentElement.lang || 'en' };`,
        );
        assert.deepEqual(readdirSync(out), []);
        assert.equal(existsSync(log), false, 'no save dialog was opened');
        assert.equal(status, abandonedText(language));
      } finally {
        await app.close();
      }
    });
  }
});

describe('a save the shell cannot write', () => {
  test('shows the error and reports nothing exported', async () => {
    const missing = join(makeTempDir('skvo-export-gone-'), 'no-such-folder');
    const log = join(makeTempDir('skvo-export-log-'), 'requests.jsonl');
    const app = await openDocument('# Short\n\nText.', saveDialogAnswering(missing, log));
    try {
      const before = await app.execute(
        `return document.querySelector('.statusbar span').textContent;`,
      );
      const result = await runExport(app, '📄');
      assert.equal(result.alerts.length, 1);
      assert.match(result.alerts[0], /no-such-folder|No such file/);
      // The status line keeps the error once the message is closed.
      assert.notEqual(result.status, before);
      assert.equal(result.status, result.alerts[0]);
      assert.equal(existsSync(join(missing, 'report.docx')), false);
    } finally {
      await app.close();
    }
  });
});

describe('an export saved over a file', () => {
  test('keeps the permission bits the umask would take away', async () => {
    // The program inherits the umask of the test, as it would a shell's.
    const umask = process.umask(0o022);
    const out = makeTempDir('skvo-export-out-');
    const file = join(out, 'report.docx');
    const app = await openDocument('# Modes\n\nText.', saveDialogAnswering(out));
    try {
      for (const mode of [0o664, 0o660, 0o666, 0o600]) {
        writeFileSync(file, 'old');
        chmodSync(file, mode);
        const result = await runExport(app, '📄');
        assert.deepEqual(result.alerts, []);
        assert.notEqual(readFileSync(file, 'utf8'), 'old');
        assert.equal((statSync(file).mode & 0o777).toString(8), mode.toString(8));
      }
    } finally {
      await app.close();
      process.umask(umask);
    }
  });
});

describe('an export cut short', () => {
  /** The host's process id: the program itself, not its engine's helpers. */
  const hostPid = (app) => {
    const found = spawnSync('pgrep', ['-g', String(app.processGroup), '-x', 'skvo'], {
      encoding: 'utf8',
    });
    return Number(found.stdout.trim().split('\n')[0]);
  };
  /** The parts of new files the shell writes beside the files they replace. */
  const partsIn = (folder) =>
    readdirSync(folder).filter((name) => /^\..*\.skvo-[A-Za-z0-9]{8}$/.test(name));

  test('by a kill while the file is written leaves the old file, and its part goes at the next start', async () => {
    const out = makeTempDir('skvo-export-out-');
    const env = saveDialogAnswering(out);
    const chosen = join(out, 'large.pdf');
    writeFileSync(chosen, 'old content');
    let app = await openDocument('# Large\n\nText.', env);
    let killed = false;
    const watcher = watch(out, (_, name) => {
      if (killed || !/^\.large\.pdf\.skvo-/.test(name ?? '')) return;
      killed = true;
      process.kill(hostPid(app), 'SIGKILL');
    });
    try {
      const answer = await app.invoke('dialog_save', { defaultPath: 'large.pdf' });
      assert.ok(answer.ok, JSON.stringify(answer));
      // 256 MiB in the page's pieces; the host writes them all with the last one, which is
      // sent without waiting for its answer: the host is killed while it writes.
      await app.execute(
        `const token = arguments[0];
         const piece = 3 * 1024 * 1024;
         const base64 = 'QUFB'.repeat(piece / 3);
         (async () => {
           let offset = 0;
           for (; offset < 85 * piece; offset += piece) {
             await window.__SKVO_IPC__.invoke('fs_write_file', { token, offset, base64, more: true });
           }
           await window.__SKVO_IPC__.invoke('fs_write_file', { token, offset, base64 });
         })();`,
        answer.value.token,
      );
      await waitFor(() => killed, { what: 'the write to begin', timeoutMs: 300_000 });
    } finally {
      watcher.close();
      await app.close();
    }
    assert.equal(readFileSync(chosen, 'utf8'), 'old content');
    assert.equal(partsIn(out).length, 1, 'the kill came after the write had ended');

    app = await startSkvo({ env });
    try {
      assert.deepEqual(partsIn(out), []);
      assert.deepEqual(readdirSync(out), ['large.pdf']);
      assert.match(
        app.stderr,
        /\[SKVO\] removed the part of an unfinished write: .*large\.pdf\.skvo-/,
      );
    } finally {
      await app.close();
    }
  });

  test('by a file size limit is reported, keeps the old file and leaves no part', async () => {
    const out = makeTempDir('skvo-export-out-');
    const chosen = join(out, 'report.docx');
    const app = await openDocument('# Limited\n\nText.', saveDialogAnswering(out));
    try {
      // Once without a limit: the page loads what the export needs (the engine hands the
      // host's scheme answers over in shared files, which the limit counts too).
      await runExport(app, '📄');
      const size = statSync(chosen).size;
      writeFileSync(chosen, 'old content');
      // The limit of a shell's `ulimit -f`, set on the host alone: its engine's helpers,
      // started already, keep theirs.
      const limit = `--fsize=${Math.floor(size / 2)}:`;
      const limited = spawnSync('prlimit', ['--pid', String(hostPid(app)), limit]);
      assert.equal(limited.status, 0, String(limited.stderr));
      const before = await app.execute(
        `return document.querySelector('.statusbar span').textContent;`,
      );
      const result = await runExport(app, '📄');
      assert.equal(result.alerts.length, 1, JSON.stringify(result));
      assert.match(result.alerts[0], /report\.docx: File too large/);
      assert.notEqual(result.status, before);
      assert.equal(result.status, result.alerts[0]);
      assert.equal(readFileSync(chosen, 'utf8'), 'old content');
      assert.deepEqual(readdirSync(out), ['report.docx']);
      // The host is still there and answers.
      assert.equal((await app.invoke('take_pending_open', {})).ok, true);
    } finally {
      await app.close();
    }
  });
});

describe('real-shaped documents in the real window', () => {
  const fixture = (name) =>
    readFileSync(join(repoRoot, 'e2e/browser/fixtures/export', name), 'utf8');

  test('PDF pages end between lines, and the HTML file carries its formula fonts', async () => {
    const out = makeTempDir('skvo-export-out-');
    const log = join(makeTempDir('skvo-export-log-'), 'requests.jsonl');
    const env = saveDialogAnswering(out, log);
    let app = await openDocument(fixture('long-paragraph.md'), env);
    try {
      await runExport(app, '🖨️');
      const ends = await pageEndInk(join(out, 'report.pdf'));
      assert.ok(ends.length >= 3, `${ends.length} page ends`);
      assert.deepEqual(
        ends.filter((end) => end.above || end.below),
        [],
        'ink touches a page end',
      );
    } finally {
      await app.close();
    }
    app = await openDocument(fixture('formula.md'), env);
    try {
      await runExport(app, '🌐');
      await waitFor(() => existsSync(join(out, 'report.html')), {
        what: 'the HTML file',
        // Embedding the formula fonts takes a while on a loaded machine.
        timeoutMs: 180_000,
      });
      const html = readFileSync(join(out, 'report.html'), 'utf8');
      assert.doesNotMatch(html, /url\(["']?\/assets\//);
      const embedded = html.match(
        /@font-face \{ font-family: "KaTeX_\w+"[^}]*url\("data:font\/woff2;base64,/g,
      );
      assert.ok((embedded ?? []).length >= 4, `${embedded?.length} fonts carried`);
    } finally {
      await app.close();
    }
  });
});
