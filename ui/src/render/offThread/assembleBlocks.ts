import { balancedMarkup } from '../balancedMarkup';
import { publishDiagrams } from '../diagramRegistry';
import { escapeAttribute } from '../escapeHtml';
import { headingSlug } from '../headingSlug';
import { headingTexts } from '../plainText';
import { sanitizeHtml } from '../sanitize';
import type { Diagnostic, FrontMatter, HeadingEntry, RenderResult } from '../types';
import { placeholderPattern, type RenderChunk, type RenderStart } from '../worker/messages';

const UNCLOSED_FENCE = '检测到未闭合的代码围栏（```），已按文档末尾闭合处理';
const FRONT_MATTER_FOUND = '检测到 Front Matter，已折叠显示';

function diagramNote(count: number): string {
  return `包含 ${count} 个 Mermaid 图表，将异步渲染`;
}

// Sanitising a group of blocks by itself gives what sanitising the whole document gives for
// those blocks only when an HTML parser reading the whole document would be in the same
// state at the group's start and end as one reading the group alone. Marked's own markup is
// balanced, but raw HTML written in the document is not: an unclosed element, comment or
// attribute, an open table or a formatting element left open carries into the next block.
//
// Start: every group but the first is parsed after a closed element holding text, which
// leaves the parser where it stands after earlier content (in the body, nothing open,
// "frameset" no longer allowed); its output is cut off again.
const LEAD = '<b>x</b>';
// End: an empty element appended after the group comes out as the body's last child only
// when nothing was left open; otherwise it lands inside an element, a comment, an attribute
// value, in front of a table, or nowhere.
const endMark = (nonce: string) => `<i data-skvo-end="${nonce}"></i>`;
// Leaving the body by its end tag changes where later comments go, and a frameset can
// replace the body of the whole document: such documents are sanitised in one piece.
const LEAVES_BODY = /<\/(?:body|html)[\s/>]/i;
const FRAMESET = /<frameset[\s/>]/i;

/**
 * Puts the worker's chunks together on the page: fills in heading ids and callout titles,
 * and sanitises groups of chunks whose boundaries are proven clean. Each `add` answers the
 * sanitised groups it completed, ready for the article in document order; `finish` answers
 * the last one and the render result, equal to the renderer's result for the same text.
 */
export class BlockAssembler {
  private frontMatter: FrontMatter = { data: null, raw: '' };
  private unclosedFence = false;
  private readonly headings: HeadingEntry[] = [];
  private readonly ids: string[] = [];
  private readonly titles: string[] = [];
  private readonly slugCounters = new Map<string, number>();
  private readonly diagrams: string[] = [];
  private readonly groups: string[] = [];
  /** Every chunk's HTML, kept for a document that must be sanitised in one piece. */
  private readonly resolved: string[] = [];
  private pending = '';
  private nextCheck = 0;
  private wholeDocument = false;

  constructor(private readonly nonce: string) {}

  start(message: RenderStart): void {
    this.frontMatter = message.frontMatter;
    this.unclosedFence = message.unclosedFence;
  }

  /** Sanitised groups completed by this chunk (none while a group stays open). */
  add(chunk: RenderChunk): string[] {
    const html = this.resolve(chunk);
    this.resolved.push(html);
    if (this.wholeDocument || FRAMESET.test(html) || LEAVES_BODY.test(html)) {
      this.wholeDocument = true;
      return [];
    }
    this.pending += html;
    // A group left open is tried again only once it has doubled, so that a document whose
    // raw HTML never closes costs a bounded number of sanitiser passes.
    if (this.pending.length < this.nextCheck) return [];
    const group = this.closeGroup();
    if (this.wholeDocument) return [];
    if (group === null) {
      this.nextCheck = this.pending.length * 2;
      return [];
    }
    this.pending = '';
    this.nextCheck = 0;
    this.groups.push(group);
    return [group];
  }

  /**
   * The last group and the result. `whole` is set when the groups given out before must be
   * dropped: the article is then filled from the result's HTML in one piece.
   */
  finish(): { last: string; whole: boolean; result: RenderResult } {
    let last = '';
    let html: string;
    if (this.wholeDocument) {
      html = sanitizeHtml(this.resolved.join(''), this.diagrams);
      last = html;
    } else {
      if (this.pending !== '') last = this.sanitizeGroup(this.pending, '') ?? '';
      if (this.wholeDocument) return this.finish();
      if (last !== '') this.groups.push(last);
      html = this.groups.join('');
    }
    publishDiagrams(this.diagrams);
    return { last, whole: this.wholeDocument, result: this.result(html) };
  }

  private resolve(chunk: RenderChunk): string {
    for (const draft of chunk.headings) {
      const { text, slugText } = headingTexts(draft.content);
      const id = headingSlug(slugText, this.slugCounters);
      this.headings.push({ level: draft.level, text, id });
      this.ids.push(escapeAttribute(id));
    }
    for (const title of chunk.titles) this.titles.push(balancedMarkup(title));
    this.diagrams.push(...chunk.diagrams);
    if (chunk.headings.length === 0 && chunk.titles.length === 0) return chunk.html;
    return chunk.html.replace(placeholderPattern(this.nonce), (_, what: string, index: string) =>
      what === 'h' ? this.ids[Number(index)] : this.titles[Number(index)],
    );
  }

  /** The sanitised pending group, or null when its end is not clean. */
  private closeGroup(): string | null {
    const mark = endMark(this.nonce);
    const group = this.sanitizeGroup(this.pending, mark);
    if (group === null || !group.endsWith(mark)) return null;
    return group.slice(0, -mark.length);
  }

  /** Null when the lead did not survive as written: the document then goes in one piece. */
  private sanitizeGroup(html: string, mark: string): string | null {
    const first = this.groups.length === 0;
    const out = sanitizeHtml((first ? '' : LEAD) + html + mark, this.diagrams);
    if (first) return out;
    if (out.startsWith(LEAD)) return out.slice(LEAD.length);
    this.wholeDocument = true;
    return null;
  }

  private result(html: string): RenderResult {
    const mermaidCount = this.diagrams.length;
    const diagnostics: Diagnostic[] = [];
    if (this.unclosedFence) diagnostics.push({ severity: 'warn', message: UNCLOSED_FENCE });
    if (mermaidCount > 0)
      diagnostics.push({ severity: 'info', message: diagramNote(mermaidCount) });
    if (this.frontMatter.data) diagnostics.push({ severity: 'info', message: FRONT_MATTER_FOUND });
    return {
      html,
      frontMatter: this.frontMatter,
      headings: this.headings,
      mermaidCount,
      diagnostics,
    };
  }
}
