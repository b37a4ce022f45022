// Every export ends here: the native save dialog and a write through the window shell, or,
// where there is no shell (or no dialog in it), a browser download.
import { callHost, hostErrorText, type SaveAnswer } from '../host';

/** How long a download's object URL stays alive; the web view reads it after the click. */
export const DOWNLOAD_URL_LIFETIME_MS = 8000;

/** Hands `blob` to the web view as a download named `name`. */
export function downloadBlob(name: string, blob: Blob): void {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.style.display = 'none';
  document.body.append(link);
  try {
    link.click();
  } finally {
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), DOWNLOAD_URL_LIFETIME_MS);
  }
}

/** The bytes as base64 text, the form the shell's binary write takes. */
export async function bytesToBase64(bytes: Uint8Array): Promise<string> {
  const dataUrl = await new Promise<string>((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result as string);
    reader.onerror = () => reject(reader.error ?? new Error('read failed'));
    reader.readAsDataURL(new Blob([bytes as BlobPart]));
  });
  return dataUrl.slice(dataUrl.indexOf(',') + 1);
}

/**
 * The most bytes one binary write hands the shell. A PDF of a long document runs to hundreds
 * of MB; as one base64 message it held the window for many seconds (the web view copies it,
 * the shell parses and decodes it at once), in pieces each step is short.
 */
export const WRITE_PIECE_BYTES = 4 * 1024 * 1024;

/** Writes `bytes` to the file the dialog answered, a piece at a time under its token. */
async function writeInPieces({ token }: SaveAnswer, bytes: Uint8Array): Promise<void> {
  for (let offset = 0; ; offset += WRITE_PIECE_BYTES) {
    const end = Math.min(bytes.length, offset + WRITE_PIECE_BYTES);
    const base64 = await bytesToBase64(bytes.subarray(offset, end));
    if (end === bytes.length) {
      await callHost('fs_write_file', { token, offset, base64 });
      return;
    }
    await callHost('fs_write_file', { token, offset, base64, more: true });
  }
}

/**
 * The shell refused or failed the write of a file the reader chose (a full disk, a size limit,
 * a folder gone). The reader was told in a message already; the export's caller puts the same
 * text on the status line, where it stays after the message is closed.
 */
export class WriteFailedError extends Error {}

type Outcome = { kind: 'saved' } | { kind: 'cancelled' } | { kind: 'refused'; error: unknown };

async function saveThroughShell(name: string, write: (answer: SaveAnswer) => Promise<unknown>) {
  let answer: SaveAnswer | null;
  try {
    answer = await callHost('dialog_save', { defaultPath: name });
  } catch {
    // No shell, or a shell without the dialog: the caller falls back to a download.
    return null;
  }
  if (answer === null || answer === undefined) return { kind: 'cancelled' } as Outcome;
  try {
    await write(answer);
    return { kind: 'saved' } as Outcome;
  } catch (error) {
    return { kind: 'refused', error } as Outcome;
  }
}

/**
 * Saves through the dialog, or downloads. Answers false when the user cancelled. When the
 * shell refused to write the chosen file it shows the host's error and rejects with a
 * `WriteFailedError`: a download there would land where the user never looks while the page
 * claimed success.
 */
async function save(
  name: string,
  write: (answer: SaveAnswer) => Promise<unknown>,
  asBlob: () => Blob,
): Promise<boolean> {
  const outcome = await saveThroughShell(name, write);
  if (outcome?.kind === 'saved') return true;
  if (outcome?.kind === 'cancelled') return false;
  if (outcome?.kind === 'refused') {
    const text = hostErrorText(outcome.error);
    window.alert(text);
    throw new WriteFailedError(text);
  }
  downloadBlob(name, asBlob());
  return true;
}

/** Saves bytes under the proposed file name `name`; false when not saved. */
export function saveBinaryFile(name: string, bytes: Uint8Array): Promise<boolean> {
  return save(
    name,
    (answer) => writeInPieces(answer, bytes),
    () => new Blob([bytes as BlobPart]),
  );
}

/** Saves text as UTF-8 under the proposed file name `name`; false when not saved. */
export function saveTextFile(name: string, text: string, mediaType: string): Promise<boolean> {
  return save(
    name,
    ({ path }) => callHost('fs_write_text_file', { path, text }),
    () => new Blob([text], { type: mediaType }),
  );
}
