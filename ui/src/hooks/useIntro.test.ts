import { describe, expect, it } from 'vitest';
import { coverScale } from './useIntro';

describe('the intro', () => {
  it('the cover scale of a 780 × 560 window is about 12.5', () => {
    expect(coverScale(780, 560)).toBeCloseTo(12.5, 1);
  });
});
