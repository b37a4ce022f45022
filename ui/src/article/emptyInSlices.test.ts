import { afterEach, describe, expect, it, vi } from 'vitest';
import { emptyInSlices } from './emptyInSlices';

function article(blocks: number): HTMLElement {
  const container = document.createElement('article');
  container.innerHTML = Array.from({ length: blocks }, (_, i) => `<p>block <em>${i}</em></p>`).join(
    '\n',
  );
  document.body.append(container);
  return container;
}

/**
 * The nodes left at each frame. The clock moves a millisecond per reading, so that a slice
 * holds a few nodes however fast the machine is.
 */
function watchFrames(container: HTMLElement) {
  let clock = 0;
  vi.spyOn(performance, 'now').mockImplementation(() => clock++);
  const left: number[] = [];
  const original = window.requestAnimationFrame.bind(window);
  vi.spyOn(window, 'requestAnimationFrame').mockImplementation((callback) =>
    original((time) => {
      left.push(container.childNodes.length);
      callback(time);
    }),
  );
  return left;
}

afterEach(() => {
  vi.restoreAllMocks();
  document.body.replaceChildren();
});

describe('emptyInSlices', () => {
  it('hides the content at once, then takes it out from the bottom over frames, leaving nothing', async () => {
    const container = article(1100);
    const first = container.firstChild;
    const link = container.appendChild(document.createElement('a'));
    link.href = '#top';
    link.focus();
    const left = watchFrames(container);
    const emptied = emptyInSlices(container);
    expect(container.classList.contains('vq-leaving')).toBe(true);
    // Hidden from assistive technology and from the keyboard too, not only from the eye.
    expect(container.getAttribute('aria-hidden')).toBe('true');
    expect(document.activeElement).not.toBe(link);
    // The top of the document is what a slice reaches last.
    expect(container.firstChild).toBe(first);
    expect(await emptied).toBe(true);
    expect(left.length).toBeGreaterThan(0);
    expect(left).toEqual([...left].sort((a, b) => b - a));
    expect(container.childNodes).toHaveLength(0);
    expect(container.classList.contains('vq-leaving')).toBe(false);
    expect(container.hasAttribute('aria-hidden')).toBe(false);
  });

  it('stops where it is once a newer fill owns the container', async () => {
    const container = article(1100);
    let current = true;
    const left = watchFrames(container);
    const emptied = emptyInSlices(container, () => current);
    await vi.waitFor(() => expect(left.length).toBeGreaterThan(0));
    current = false;
    const remaining = container.childNodes.length;
    expect(await emptied).toBe(false);
    expect(container.childNodes.length).toBe(remaining);
  });

  it('takes a block of thousands of rows out a part at a time', async () => {
    const container = article(0);
    container.innerHTML = `<table><tbody>${'<tr><td>cell</td></tr>'.repeat(2000)}</tbody></table>`;
    const rows = container.querySelector('tbody')!;
    const left: number[] = [];
    let clock = 0;
    vi.spyOn(performance, 'now').mockImplementation(() => clock++);
    const original = window.requestAnimationFrame.bind(window);
    vi.spyOn(window, 'requestAnimationFrame').mockImplementation((callback) =>
      original((time) => {
        left.push(rows.childNodes.length);
        callback(time);
      }),
    );
    expect(await emptyInSlices(container)).toBe(true);
    expect(left.some((count) => count > 0 && count < 2000)).toBe(true);
    expect(container.childNodes).toHaveLength(0);
  });

  it('empties a short article in one step', async () => {
    const container = article(900);
    const emptied = emptyInSlices(container);
    expect(container.childNodes).toHaveLength(0);
    expect(await emptied).toBe(true);
  });
});
