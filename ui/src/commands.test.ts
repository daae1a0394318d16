import { describe, expect, it } from 'vitest';
import { closeWindow, minimizeWindow } from './commands';
import { install, makeBridge } from './test/fakeBridge';

describe('window operations', () => {
  it('window operations reach the current window', () => {
    const b = install(makeBridge());
    minimizeWindow();
    closeWindow();
    expect(b.windowCalls).toEqual(['minimize', 'close']);
  });

  it('a bridge without its window facility: nothing happens', () => {
    const b = makeBridge();
    delete (b.bridge as { window?: unknown }).window;
    install(b);
    expect(() => minimizeWindow()).not.toThrow();
    expect(() => closeWindow()).not.toThrow();
  });
});
