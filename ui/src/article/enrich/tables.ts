import { translate } from '../../i18n';
import type { EnrichContext } from './context';
import { wireCopyButton } from './copyButton';

const CELL_BREAKS = /[\t\n\r]/g;

/**
 * A cell's text content, except that a `br` counts as a line break: in a Markdown table it
 * is the only way to break a line, and dropping it would glue the words on both sides.
 */
function cellText(cell: Element): string {
  if (!cell.querySelector('br')) return cell.textContent ?? '';
  let text = '';
  const walker = cell.ownerDocument.createTreeWalker(
    cell,
    NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT,
  );
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (node.nodeType === Node.TEXT_NODE) text += (node as Text).data;
    else if ((node as Element).localName === 'br') text += '\n';
  }
  return text;
}

/** The table as tab-separated text: one line per row, header rows included. */
export function tableToTsv(table: HTMLTableElement): string {
  const rows: string[] = [];
  for (const row of table.querySelectorAll('tr')) {
    const cells: string[] = [];
    for (const cell of row.children) {
      if (cell.localName !== 'th' && cell.localName !== 'td') continue;
      cells.push(cellText(cell).replace(CELL_BREAKS, ' ').trim());
    }
    rows.push(cells.join('\t'));
  }
  return rows.join('\n');
}

export function tableWrapped(table: HTMLTableElement): boolean {
  return table.parentElement?.classList.contains('table-wrap') ?? false;
}

/** Wraps a table with a copy-as-TSV button; a table already wrapped stays as it is. */
export function tableWrapping(context: EnrichContext): (table: HTMLTableElement) => void {
  const label = translate(context.language, 'copyTable');
  const copied = translate(context.language, 'copiedBtn');
  return (table) => {
    if (tableWrapped(table)) return;
    const doc = table.ownerDocument;
    const wrap = doc.createElement('div');
    wrap.className = 'table-wrap';
    const button = doc.createElement('button');
    button.className = 'tbl-copy no-print';
    table.replaceWith(wrap);
    wrap.append(button, table);
    // The last header cell keeps room for the button (styled as wide as the button), so the
    // button never covers the header's words.
    table.rows[0]?.lastElementChild?.setAttribute('data-copy-room', label);
    wireCopyButton(button, label, copied, () => tableToTsv(table));
  };
}
