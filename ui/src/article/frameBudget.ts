/**
 * How much work to do before the next frame. It starts small, grows while the frames it
 * leads to stay short, and shrinks when one runs long: a fast engine fills a document in few
 * frames, a slow or busy one still paints often.
 */
export class FrameBudget {
  amount: number;

  constructor(
    private readonly least: number,
    private readonly most: number,
    /** The time from the start of a slice to the frame after it that counts as short. */
    private readonly shortFrameMs = 40,
  ) {
    this.amount = least;
  }

  /** Takes the time one slice and the frame after it took. */
  took(ms: number): void {
    if (ms < this.shortFrameMs) this.amount = Math.min(this.most, this.amount * 2);
    else if (ms > this.shortFrameMs * 2) this.amount = Math.max(this.least, this.amount / 2);
  }
}
