export declare const EMOJI_SHORTCODES: string;
export declare function emojiShortcodesModule(): string;
