import { render, screen } from '@testing-library/react';
import { describe, expect, it, onTestFinished } from 'vitest';
import type { LogFeed } from '../hooks/useLog';
import { INSTALL_ROWS } from '../logic';
import type { StepId, StepRecords } from '../types';
import { ProgressScreen } from './ProgressScreen';

const none: never[] = [];
const noLog: LogFeed = { lines: () => none, subscribe: () => () => {} };

describe('ProgressScreen', () => {
  it('the row list scrolls, inside itself, as little as keeps the running row in view', () => {
    // Nine rows of 35 px with 6 px gaps in a list 240 px high: about 5.9 of them show at a time.
    const proto = HTMLElement.prototype;
    const saved = ['offsetTop', 'offsetHeight'].map((k) => [k, Object.getOwnPropertyDescriptor(proto, k)!] as const);
    const inList = (el: HTMLElement) => el.parentElement?.dataset.testid === 'step-rows';
    const index = (el: HTMLElement) => [...el.parentElement!.children].indexOf(el);
    Object.defineProperty(proto, 'offsetTop', {
      configurable: true,
      get(this: HTMLElement) {
        return inList(this) ? index(this) * 41 : 0;
      },
    });
    Object.defineProperty(proto, 'offsetHeight', {
      configurable: true,
      get(this: HTMLElement) {
        return inList(this) ? 35 : 0;
      },
    });
    onTestFinished(() => saved.forEach(([k, d]) => Object.defineProperty(proto, k, d)));

    let top = 0;
    let list: HTMLElement | null = null;
    const running = (id: StepId | null): StepRecords => {
      const steps: StepRecords = {};
      for (const r of INSTALL_ROWS) {
        if (r.id === id) break;
        steps[r.id] = { status: 'ok', detail: null };
      }
      if (id) steps[id] = { status: 'running', detail: null };
      return steps;
    };
    const show = (id: StepId | null) => {
      const ui = (
        <ProgressScreen
          title="Instalando o Vantorin"
          rows={INSTALL_ROWS}
          steps={running(id)}
          progress={{}}
          log={noLog}
          error={null}
          onRetry={() => {}}
        />
      );
      if (!list) {
        // The first row runs: nothing to scroll yet. The list gets its box before the next one.
        result = render(ui);
        list = screen.getByTestId('step-rows');
        Object.defineProperty(list, 'clientHeight', { configurable: true, get: () => 240 });
        Object.defineProperty(list, 'scrollTop', { configurable: true, get: () => top, set: (v) => (top = v) });
      } else result!.rerender(ui);
    };
    let result: ReturnType<typeof render> | null = null;

    show('webview2');
    expect(top).toBe(0);
    show('claude'); // already in view: the list stays
    expect(top).toBe(0);
    show('shortcuts'); // the seventh row: 6 × 41 + 35 = 281, so 41 px down
    expect(top).toBe(281 - 240);
    show('registry'); // the last one, at the bottom of the list
    expect(top).toBe(8 * 41 + 35 - 240);
    show(null); // nothing running (the run failed or ended): where the list is
    expect(top).toBe(8 * 41 + 35 - 240);
    show('webview2'); // a retry starts at the top again
    expect(top).toBe(0);
    expect(list!.querySelectorAll('[data-step-status=running]')).toHaveLength(1);
  });
});
