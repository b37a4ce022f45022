declare module 'virtual:emoji-shortcodes' {
  /** GitHub's emoji shortcode names (without colons) to their emoji. */
  const shortcodes: Record<string, string>;
  export default shortcodes;
}
