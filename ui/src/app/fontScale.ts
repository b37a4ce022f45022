export const FONT_SCALE_MIN = 0.8;
export const FONT_SCALE_MAX = 1.6;
export const FONT_SCALE_STEP = 0.1;
export const FONT_SCALE_RESET = 1;

// Rounding after every step keeps the stored text short ("1.1", not "1.1000000000000001").
const round2 = (value: number) => Math.round(value * 100) / 100;

export function fontScaleUp(scale: number): number {
  return Math.min(FONT_SCALE_MAX, round2(scale + FONT_SCALE_STEP));
}

export function fontScaleDown(scale: number): number {
  return Math.max(FONT_SCALE_MIN, round2(scale - FONT_SCALE_STEP));
}
