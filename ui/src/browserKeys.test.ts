import { describe, expect, it } from 'vitest';
import { blockBrowserNavigationKeys } from './browserKeys';

describe('the browser keys', () => {
  const press = (init: KeyboardEventInit) => {
    const e = new KeyboardEvent('keydown', { ...init, bubbles: true, cancelable: true });
    document.body.dispatchEvent(e);
    return e.defaultPrevented;
  };

  it.each([
    [{ key: 'F5' }, true],
    [{ key: 'F5', shiftKey: true }, true],
    [{ key: 'F5', ctrlKey: true }, true],
    [{ key: 'r', ctrlKey: true }, true],
    [{ key: 'R', ctrlKey: true, shiftKey: true }, true],
    [{ key: 'r', metaKey: true }, true],
    [{ key: 'ArrowLeft', altKey: true }, true],
    [{ key: 'ArrowRight', altKey: true }, true],
    [{ key: 'BrowserBack' }, true],
    [{ key: 'BrowserForward' }, true],
    [{ key: 'BrowserRefresh' }, true],
    // what the page and its controls use stays as it is
    [{ key: 'r' }, false],
    [{ key: 'ArrowLeft' }, false],
    [{ key: ' ' }, false],
    [{ key: 'Tab' }, false],
    [{ key: 'Enter' }, false],
    [{ key: 'Backspace' }, false],
    [{ key: 'F4', altKey: true }, false],
  ])('%j is cancelled: %s, and only while blocked', (init, cancelled) => {
    const unblock = blockBrowserNavigationKeys(window);
    try {
      expect(press(init)).toBe(cancelled);
    } finally {
      unblock();
    }
    expect(press(init)).toBe(false);
  });
});
