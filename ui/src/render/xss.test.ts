import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { expect, it } from 'vitest';
import { renderMarkdown } from './index';
import { findUnsafeMarkup } from '../testSupport/unsafeMarkup';

interface Vector {
  id: number;
  input: string;
  format: string;
}

const corpus = JSON.parse(
  readFileSync(resolve(process.cwd(), 'testdata/xss/xss_vectors.json'), 'utf8'),
) as { vectors: Vector[] };

it('leaves nothing that can run script in the rendered corpus', async () => {
  const failures: string[] = [];
  const holder = document.createElement('template');
  for (const vector of corpus.vectors) {
    const { html } = await renderMarkdown(vector.input);
    holder.innerHTML = html;
    for (const finding of findUnsafeMarkup(holder.content)) {
      failures.push(`#${vector.id} (${vector.format}) ${finding.kind}: ${finding.detail}`);
    }
  }
  expect(corpus.vectors.length).toBeGreaterThan(1000);
  expect(failures).toEqual([]);
}, 120_000);
