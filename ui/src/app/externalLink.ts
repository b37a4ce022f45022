const EXTERNAL = /^(https?:|mailto:)/i;
export const LINK_PREVIEW_CHARS = 100;

export function isExternalHref(href: string): boolean {
  return EXTERNAL.test(href);
}

/** The host part of a web link; for a mail link, the link itself up to its first "/". */
export function linkDomain(href: string): string {
  return href.replace(/^https?:\/\//i, '').split('/')[0];
}

export function externalLinkQuestion(href: string): string {
  return `打开外部链接？\n目标域名：${linkDomain(href)}\n${href.slice(0, LINK_PREVIEW_CHARS)}`;
}

export function relativeLinkNotice(href: string): string {
  return `相对链接（文件夹模式为 P1 功能）：\n${href}`;
}
