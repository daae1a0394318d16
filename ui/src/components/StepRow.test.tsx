import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { StepRow } from './StepRow';

describe('StepRow', () => {
  it.each([
    ['running', 42.7, '42%', 'step-bar', '42.7%'],
    ['running', 99.9, '99%', 'step-bar', '99.9%'],
    ['running', null, null, 'step-shimmer', null],
  ] as const)('%s with pct %s', (status, pct, text, strip, width) => {
    const { container } = render(<StepRow label="Vantorin (app)" status={status} detail={null} pct={pct} />);
    if (text) screen.getByText(text);
    else expect(container.textContent).toBe('Vantorin (app)');
    const el = screen.getByTestId(strip);
    if (width) expect(el.style.width).toBe(width);
  });

  it('details: muted unless failed; the whole detail as tooltip; empty detail hidden', () => {
    const { rerender } = render(<StepRow label="WebView2" status="skipped" detail="preservados" pct={null} />);
    expect(screen.getByText('preservados').className).toContain('text-muted');
    expect(screen.getByTitle('preservados')).toBeTruthy();
    expect(screen.queryByTestId('step-shimmer')).toBeNull();
    rerender(<StepRow label="Atalhos" status="failed" detail="Acesso negado. (os error 5)" pct={55} />);
    expect(screen.getByText('Acesso negado. (os error 5)').className).toContain('text-err');
    expect(screen.queryByText('55%')).toBeNull();
    rerender(<StepRow label="Atalhos" status="ok" detail="" pct={null} />);
    expect(screen.getByText('Atalhos').parentElement!.textContent).toBe('Atalhos');
  });
});
