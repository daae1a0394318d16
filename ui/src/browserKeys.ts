// The browser's own reload and history keys do nothing on the page: a reload would start the page
// over in the middle of a run, and there is no page to go back or forward to. Where the window host
// cannot hold such a key back, the page cancels it as it comes.

/** Whether `e` is a key that a browser takes to reload the page or move through its history. */
export function isBrowserNavigationKey(e: Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'metaKey' | 'altKey'>): boolean {
  const command = e.ctrlKey || e.metaKey;
  switch (e.key) {
    case 'F5':
    case 'BrowserRefresh':
    case 'BrowserBack':
    case 'BrowserForward':
      return true;
    case 'r':
    case 'R':
      return command;
    case 'ArrowLeft':
    case 'ArrowRight':
      return e.altKey;
    default:
      return false;
  }
}

/** Cancels those keys on `target` until the returned function is called. */
export function blockBrowserNavigationKeys(target: Window): () => void {
  const onKey = (e: KeyboardEvent) => {
    if (isBrowserNavigationKey(e)) e.preventDefault();
  };
  // Captured first, before anything on the page could stop the event on its way.
  target.addEventListener('keydown', onKey, { capture: true });
  return () => target.removeEventListener('keydown', onKey, { capture: true });
}
