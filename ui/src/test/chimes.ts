// The three chimes counted instead of played. A test file that counts them mocks the sound module
// with this one's factory:
//   vi.mock('../sound', async (original) => (await import('../test/chimes')).countedSound(original));
import type * as Sound from '../sound';

export const chimes = { done: 0, error: 0, intro: 0 };

export async function countedSound(original: () => Promise<typeof Sound>): Promise<typeof Sound> {
  return {
    ...(await original()),
    chimeDone: () => void chimes.done++,
    chimeError: () => void chimes.error++,
    chimeIntro: () => void chimes.intro++,
  };
}
