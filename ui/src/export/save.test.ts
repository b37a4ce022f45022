import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  DOWNLOAD_URL_LIFETIME_MS,
  saveBinaryFile,
  saveTextFile,
  WRITE_PIECE_BYTES,
  WriteFailedError,
} from './save';

// The bridge stands in for the desktop shell here; the real shell is exercised by the
// desktop export tests.
type Handler = (command: string, args: Record<string, unknown>) => Promise<unknown>;

function installShell(handler: Handler) {
  const calls: [string, Record<string, unknown>][] = [];
  window.__SKVO_IPC__ = {
    invoke: (command, args = {}) => {
      calls.push([command, args]);
      return handler(command, args);
    },
    listen: () => Promise.resolve(() => {}),
  };
  return calls;
}

let downloads: { name: string; blob: Blob }[];
let alerts: string[];

beforeEach(() => {
  downloads = [];
  alerts = [];
  const urls = new Map<string, Blob>();
  URL.createObjectURL = (blob: Blob) => {
    const url = `blob:test/${urls.size}`;
    urls.set(url, blob as Blob);
    return url;
  };
  URL.revokeObjectURL = (url: string) => void urls.delete(url);
  vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (
    this: HTMLAnchorElement,
  ) {
    downloads.push({ name: this.download, blob: urls.get(this.href)! });
  });
  vi.spyOn(window, 'alert').mockImplementation((text) => void alerts.push(String(text)));
});

afterEach(() => {
  delete window.__SKVO_IPC__;
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('saving an export', () => {
  it('downloads outside the shell and revokes the address later', async () => {
    vi.useFakeTimers();
    expect(await saveTextFile('notes.html', '<p>é</p>', 'text/html')).toBe(true);
    expect(downloads).toHaveLength(1);
    expect(downloads[0].name).toBe('notes.html');
    expect(downloads[0].blob.type).toBe('text/html');
    expect(await downloads[0].blob.text()).toBe('<p>é</p>');
    const revoke = vi.spyOn(URL, 'revokeObjectURL');
    vi.advanceTimersByTime(DOWNLOAD_URL_LIFETIME_MS - 1);
    expect(revoke).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(revoke).toHaveBeenCalledOnce();
    expect(document.querySelector('a')).toBeNull();
  });

  it('writes the chosen file through the shell under its token', async () => {
    const calls = installShell(async (command) =>
      command === 'dialog_save' ? { path: '/tmp/out/notes.pdf', token: 'w7' } : null,
    );
    expect(await saveBinaryFile('notes.pdf', new Uint8Array([0, 1, 254, 255]))).toBe(true);
    expect(calls).toEqual([
      ['dialog_save', { defaultPath: 'notes.pdf' }],
      ['fs_write_file', { token: 'w7', offset: 0, base64: 'AAH+/w==' }],
    ]);
    expect(downloads).toEqual([]);
  });

  it('writes text to the chosen path', async () => {
    const calls = installShell(async (command) =>
      command === 'dialog_save' ? { path: '/tmp/out/notes.html', token: 'w8' } : null,
    );
    expect(await saveTextFile('notes.html', '<p>é</p>', 'text/html')).toBe(true);
    expect(calls[1]).toEqual([
      'fs_write_text_file',
      { path: '/tmp/out/notes.html', text: '<p>é</p>' },
    ]);
  });

  it('hands a long file to the shell in pieces at their offsets, the last without `more`', async () => {
    const calls = installShell(async (command) =>
      command === 'dialog_save' ? { path: '/tmp/out/long.pdf', token: 'w1' } : null,
    );
    const bytes = new Uint8Array(2 * WRITE_PIECE_BYTES + 3).map((_, i) => i % 251);
    expect(await saveBinaryFile('long.pdf', bytes)).toBe(true);
    const writes = calls.slice(1).map(([, args]) => args);
    expect(writes.map(({ more }) => more)).toEqual([true, true, undefined]);
    expect(writes.map(({ token, offset }) => [token, offset])).toEqual([
      ['w1', 0],
      ['w1', WRITE_PIECE_BYTES],
      ['w1', 2 * WRITE_PIECE_BYTES],
    ]);
    const written = writes.map(({ base64 }) => Buffer.from(base64 as string, 'base64'));
    expect(written.map((piece) => piece.length)).toEqual([WRITE_PIECE_BYTES, WRITE_PIECE_BYTES, 3]);
    expect(Buffer.concat(written).equals(Buffer.from(bytes))).toBe(true);
  });

  it('answers false and leaves everything alone when the dialog is cancelled', async () => {
    const calls = installShell(async () => null);
    expect(await saveTextFile('notes.html', 'x', 'text/html')).toBe(false);
    expect(calls.map(([command]) => command)).toEqual(['dialog_save']);
    expect(downloads).toEqual([]);
    expect(alerts).toEqual([]);
  });

  it('shows the host error and rejects with it when the shell refuses the write', async () => {
    installShell(async (command) => {
      if (command === 'dialog_save') return { path: '/ro/notes.html', token: 'w2' };
      throw '无法写入文件: Permission denied';
    });
    await expect(saveTextFile('notes.html', 'x', 'text/html')).rejects.toThrow(
      new WriteFailedError('无法写入文件: Permission denied'),
    );
    expect(alerts).toEqual(['无法写入文件: Permission denied']);
    expect(downloads).toEqual([]);
  });

  it('downloads inside a shell that has no save dialog', async () => {
    installShell(async () => {
      throw 'no such command: dialog_save';
    });
    expect(await saveBinaryFile('notes.docx', new Uint8Array([1]))).toBe(true);
    expect(downloads.map((download) => download.name)).toEqual(['notes.docx']);
  });
});
