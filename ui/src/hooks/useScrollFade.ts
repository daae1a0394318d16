import { useLayoutEffect, type RefObject } from 'react';

/** How close to an end, in px, counts as being at it. */
const AT_END_PX = 2;

/**
 * Marks the box in `ref` with `data-more-above` and `data-more-below` while its content reaches
 * past its top or bottom edge, kept current as it scrolls and as it or its content changes size.
 * The `scroll-fade` class fades the marked edges, so that text which scrolls shows that it does.
 */
export function useScrollFade(ref: RefObject<HTMLElement | null>): void {
  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return;
    const mark = () => {
      el.toggleAttribute('data-more-above', el.scrollTop > AT_END_PX);
      el.toggleAttribute('data-more-below', el.scrollHeight - el.scrollTop - el.clientHeight > AT_END_PX);
    };
    mark();
    el.addEventListener('scroll', mark, { passive: true });
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(mark);
    observer?.observe(el);
    for (const child of el.children) observer?.observe(child);
    return () => {
      el.removeEventListener('scroll', mark);
      observer?.disconnect();
    };
  }, [ref]);
}
