// Image data for the Word export: bytes from an image source, and a declared type that
// matches those bytes.

export type DocxImageType = 'png' | 'jpg' | 'gif' | 'bmp';

function startsWith(bytes: Uint8Array, signature: readonly number[]): boolean {
  return signature.every((byte, i) => bytes[i] === byte);
}

/** The image format a Word document can hold that `bytes` are in, or null for any other. */
export function sniffImageType(bytes: Uint8Array): DocxImageType | null {
  if (startsWith(bytes, [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])) return 'png';
  if (startsWith(bytes, [0xff, 0xd8, 0xff])) return 'jpg';
  if (startsWith(bytes, [0x47, 0x49, 0x46, 0x38])) return 'gif';
  if (startsWith(bytes, [0x42, 0x4d])) return 'bmp';
  return null;
}

function isHexDigit(byte: number | undefined): boolean {
  return byte !== undefined && /[0-9a-f]/i.test(String.fromCharCode(byte));
}

/**
 * The bytes a URL's text stands for: each `%XX` is one byte, whatever its value, and any
 * other character stands for its UTF-8 bytes. A `%` without two hex digits is kept as is.
 */
function percentDecodedBytes(text: string): Uint8Array {
  const input = new TextEncoder().encode(text);
  const output = new Uint8Array(input.length);
  let length = 0;
  for (let i = 0; i < input.length; i += 1) {
    if (input[i] === 0x25 && isHexDigit(input[i + 1]) && isHexDigit(input[i + 2])) {
      output[length++] = Number.parseInt(String.fromCharCode(input[i + 1], input[i + 2]), 16);
      i += 2;
    } else {
      output[length++] = input[i];
    }
  }
  return output.slice(0, length);
}

/** The bytes of a `data:` URL, base64 or percent-encoded; fails on a malformed one. */
export function dataUrlBytes(url: string): Uint8Array {
  const comma = url.indexOf(',');
  if (!/^data:/i.test(url) || comma < 0) throw new Error('not a data URL');
  const header = url.slice(5, comma);
  const body = percentDecodedBytes(url.slice(comma + 1));
  if (!/;\s*base64\s*$/i.test(header)) return body;
  const binary = atob(new TextDecoder('latin1').decode(body).replace(/\s+/g, ''));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

/** The bytes behind an image source: decoded in place for data URLs, fetched otherwise. */
export async function sourceBytes(src: string): Promise<Uint8Array> {
  if (src.startsWith('data:')) return dataUrlBytes(src);
  const response = await fetch(src);
  if (!response.ok) throw new Error(`image fetch answered ${response.status}`);
  return new Uint8Array(await (await response.blob()).arrayBuffer());
}

function loadImage(url: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error('image could not be decoded'));
    image.src = url;
  });
}

/**
 * Redraws an image the document cannot hold (WebP, SVG, ...) as a PNG, at `width` × `height`
 * when its own size is unknown. Fails when the web view cannot decode it.
 */
export async function convertToPng(
  bytes: Uint8Array,
  width: number,
  height: number,
): Promise<Uint8Array> {
  const mediaType = looksLikeSvg(bytes) ? 'image/svg+xml' : '';
  const url = URL.createObjectURL(new Blob([bytes as BlobPart], { type: mediaType }));
  try {
    const image = await loadImage(url);
    const canvas = document.createElement('canvas');
    canvas.width = image.naturalWidth || width;
    canvas.height = image.naturalHeight || height;
    const context = canvas.getContext('2d');
    if (!context) throw new Error('no 2d canvas');
    context.drawImage(image, 0, 0, canvas.width, canvas.height);
    const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/png'));
    if (!blob) throw new Error('image could not be encoded');
    return new Uint8Array(await blob.arrayBuffer());
  } finally {
    URL.revokeObjectURL(url);
  }
}

function looksLikeSvg(bytes: Uint8Array): boolean {
  const head = new TextDecoder().decode(bytes.subarray(0, 512)).toLowerCase();
  return head.includes('<svg');
}

/** Bytes and declared type ready for the document: kept as they are, or converted to PNG. */
export async function documentImage(
  bytes: Uint8Array,
  width: number,
  height: number,
): Promise<{ data: Uint8Array; type: DocxImageType }> {
  const type = sniffImageType(bytes);
  if (type) return { data: bytes, type };
  return { data: await convertToPng(bytes, width, height), type: 'png' };
}
