import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, onTestFinished } from 'vitest';
import type { LogLine } from '../hooks/useLog';
import { logTime } from '../logic';
import type { LogStream } from '../types';
import { LogView } from './LogView';

/**
 * Gives the rows of `view` the layout that jsdom lacks: each row's top (from the view's content
 * edge) and height.
 */
function layOut(view: HTMLElement, top: (row: HTMLElement) => number, height: (row: HTMLElement) => number) {
  const inView = (el: HTMLElement) => el.parentElement === view;
  const proto = HTMLElement.prototype;
  const saved = ['offsetTop', 'offsetHeight'].map((k) => [k, Object.getOwnPropertyDescriptor(proto, k)!] as const);
  Object.defineProperty(proto, 'offsetTop', {
    configurable: true,
    get(this: HTMLElement) {
      return inView(this) ? top(this) : 0;
    },
  });
  Object.defineProperty(proto, 'offsetHeight', {
    configurable: true,
    get(this: HTMLElement) {
      return inView(this) ? height(this) : 0;
    },
  });
  onTestFinished(() => saved.forEach(([k, d]) => Object.defineProperty(proto, k, d)));
}

describe('LogView', () => {
  const line = (i: number, stream: LogStream = 'stdout'): LogLine => {
    const ts = new Date(2026, 0, 2, 14, 3, 7).getTime() + i * 1000;
    return { line: `  linha ${i}  `, step: 'git', stream, ts, seq: i, time: logTime(ts) };
  };

  it('empty: "aguardando eventos…"; the first line replaces it', () => {
    const { rerender } = render(<LogView logs={[]} />);
    screen.getByText('aguardando eventos…');
    rerender(<LogView logs={[line(0, 'info')]} />);
    expect(screen.queryByText('aguardando eventos…')).toBeNull();
    screen.getByText('14:03:07');
    const text = screen.getByText('linha 0');
    expect(text.textContent).toBe('  linha 0  ');
    expect(text.style.color).toBe('var(--acc)');
  });

  it('follows within 24 px of the bottom: 30 px above stays, 20 px above goes to the end', () => {
    let logs = [line(0), line(1)];
    const { rerender } = render(<LogView logs={logs} />);
    const view = screen.getByTestId('log-view');
    let height = 1000;
    let top = 0;
    Object.defineProperty(view, 'scrollHeight', { configurable: true, get: () => height });
    Object.defineProperty(view, 'clientHeight', { configurable: true, get: () => 100 });
    Object.defineProperty(view, 'scrollTop', { configurable: true, get: () => top, set: (v) => (top = v) });

    /** The user scrolls to `scrolledTo` (none: stays), then a line arrives and the content grows to `grownTo`. */
    const scrollThenAppend = (scrolledTo: number | null, grownTo: number) => {
      if (scrolledTo !== null) {
        top = scrolledTo;
        fireEvent.scroll(view);
      }
      height = grownTo;
      logs = [...logs, line(logs.length)];
      rerender(<LogView logs={logs} />);
    };

    // following at first: a new line brings the view to the end
    scrollThenAppend(null, 1000);
    expect(top).toBe(1000);

    scrollThenAppend(870, 1020); // 30 px above the bottom
    expect(top).toBe(870);

    scrollThenAppend(900, 1040); // 20 px above the bottom
    expect(top).toBe(1040);
  });

  it('keeps following when the full buffer drops the oldest line as the newest arrives', () => {
    const full = Array.from({ length: 500 }, (_, i) => line(i));
    const { rerender } = render(<LogView logs={full} />);
    const view = screen.getByTestId('log-view');
    let top = 0;
    Object.defineProperty(view, 'scrollHeight', { configurable: true, get: () => 5000 });
    Object.defineProperty(view, 'scrollTop', { configurable: true, get: () => top, set: (v) => (top = v) });
    rerender(<LogView logs={[...full.slice(1), line(500)]} />);
    expect(top).toBe(5000);
  });

  it('following a full buffer, only the rows that fill the view are drawn; scrolled away, all are, the top line staying put', () => {
    const full = Array.from({ length: 500 }, (_, i) => line(i));
    const { rerender } = render(<LogView logs={full} />);
    const view = screen.getByTestId('log-view');
    let top = 0;
    Object.defineProperty(view, 'clientHeight', { configurable: true, get: () => 100 });
    Object.defineProperty(view, 'scrollHeight', { configurable: true, get: () => 9000 });
    Object.defineProperty(view, 'scrollTop', { configurable: true, get: () => top, set: (v) => (top = v) });
    rerender(<LogView logs={[...full.slice(1), line(500)]} />);

    const kept = full.slice(1).concat(line(500));
    const drawn = [...view.children] as HTMLElement[];
    expect(drawn.length).toBeGreaterThan(100 / 17);
    expect(drawn.length).toBeLessThan(40);
    expect(drawn.map((r) => r.lastElementChild!.textContent)).toEqual(kept.slice(500 - drawn.length).map((l) => l.line));
    const first = drawn[0];
    expect(parseFloat(first.style.marginTop)).toBeCloseTo((500 - drawn.length) * 10.5 * 1.65);
    expect(top).toBe(9000);

    // The first drawn row sits 40 px below the top of the view; once every row is drawn the
    // rows above it take their real height, and the view moves with it.
    const firstTop = () => (view.firstElementChild === first ? 8040 : 8800);
    const index = (row: HTMLElement) => [...view.children].indexOf(row);
    layOut(view, (row) => firstTop() + 17 * (index(row) - index(first)), () => 17);
    top = 8000;
    fireEvent.scroll(view);
    const rows = [...view.children] as HTMLElement[];
    expect(rows.map((r) => r.lastElementChild!.textContent)).toEqual(kept.map((l) => l.line));
    expect(rows).toContain(first);
    expect(first.style.marginTop).toBe('');
    expect(top).toBe(8760);
  });

  it('scrolled back over a full buffer, the lines under the reader stay put as the oldest leave and the newest come', () => {
    // Every seventh line wraps onto a second row: the height removed is measured, not counted.
    const height = (seq: number) => (seq % 7 === 0 ? 34 : 17);
    let logs = Array.from({ length: 500 }, (_, i) => line(i));
    const { rerender } = render(<LogView logs={logs} />);
    const view = screen.getByTestId('log-view');
    let top = 0;
    const rows = () => [...view.children] as HTMLElement[];
    const seqOf = (row: HTMLElement) => Number(row.dataset.seq);
    // The rows drawn are lines of consecutive numbers; the height of every line before `seq`:
    const before = (seq: number) => 17 * seq + 17 * Math.ceil(seq / 7);
    const offsetOf = (row: HTMLElement) => {
      const first = view.firstElementChild as HTMLElement;
      return parseFloat(first.style.marginTop || '0') + before(seqOf(row)) - before(seqOf(first));
    };
    const content = () => offsetOf(rows().at(-1)!) + height(seqOf(rows().at(-1)!));
    Object.defineProperty(view, 'clientHeight', { configurable: true, get: () => 200 });
    Object.defineProperty(view, 'scrollHeight', { configurable: true, get: () => content() });
    Object.defineProperty(view, 'scrollTop', { configurable: true, get: () => top, set: (v) => (top = v) });
    layOut(view, offsetOf, (row) => height(seqOf(row)));
    const more = (n: number) => {
      const next = logs.at(-1)!.seq + 1;
      logs = [...logs.slice(n), ...Array.from({ length: n }, (_, i) => line(next + i))];
      rerender(<LogView logs={logs} />);
    };
    /** The line at the top of the view and how far below the view's top edge its row starts. */
    const atTop = () => {
      const row = rows().find((r) => offsetOf(r) + height(seqOf(r)) > top)!;
      return [seqOf(row), offsetOf(row) - top];
    };

    more(1);
    expect(rows().length).toBeLessThan(500); // following: only the rows that fill the view
    // The reader scrolls back to line 120, 5 px into its row; every row is drawn from then on.
    top = 3000;
    fireEvent.scroll(view);
    expect(rows()).toHaveLength(500);
    top = offsetOf(rows().find((r) => seqOf(r) === 120)!) + 5;
    fireEvent.scroll(view);
    expect(atTop()).toEqual([120, -5]);

    for (const n of [1, 7, 30]) {
      more(n);
      expect(rows()).toHaveLength(500);
      expect(atTop()).toEqual([120, -5]);
    }
    // Scrolling on while lines come keeps what the reader scrolled too.
    top += 17;
    more(3);
    expect(atTop()).toEqual([121, -5]);

    // Once the line under the reader has left the buffer, the view shows the oldest kept ones.
    more(122 - seqOf(rows()[0]));
    expect(top).toBe(0);
    expect(seqOf(rows()[0])).toBe(122);

    // Back at the bottom it follows again.
    top = content() - 200;
    fireEvent.scroll(view);
    more(1);
    expect(top).toBe(content());
  });

  it.each([
    ['stderr', 'var(--warn)'],
    ['stdout', 'var(--ink-2)'],
    ['other', ''],
  ])('stream %s colour', (stream, color) => {
    render(<LogView logs={[line(7, stream as LogStream)]} />);
    expect(screen.getByText('linha 7').style.color).toBe(color);
  });
});
