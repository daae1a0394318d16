// Samples what the screen shows of a window, as fast as the X server hands out pictures: under a
// compositor the root window holds the composed desktop, so each capture of the window's rectangle
// is one frame as the user would see it. For every picture that differs from the one before, one
// line: the time since the start in milliseconds, whether the window is still mapped, and the mean
// colour of each region.
//
//   frame_sampler <window id> <x> <y> <width> <height> <seconds> [--save DIR] [--gone-ms N]
//                 REGION… (each "x,y,w,h", relative to the rectangle)
//
// Output: "start <realtime ms>", then "<ms> <mapped 0|1> <r,g,b> …" lines; with --save, each
// distinct picture also as DIR/<index>.ppm. Sampling ends after <seconds>, or N ms after the
// window is gone (--gone-ms). Built by the window tests: cc -O2 frame_sampler.c -lX11 -lXext.
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

enum { max_regions = 16, max_saved = 2000 };
static const long pause_ns = 3000000;

struct region {
  int x, y, w, h;
};

static double now_ms(clockid_t clock) {
  struct timespec ts;
  clock_gettime(clock, &ts);
  return (double)ts.tv_sec * 1000.0 + (double)ts.tv_nsec / 1e6;
}

static int window_gone;
static int on_x_error(Display* display, XErrorEvent* error) {
  (void)display;
  if (error->error_code == BadWindow) window_gone = 1;
  return 0;
}

static int is_mapped(Display* display, Window window) {
  XWindowAttributes attributes;
  window_gone = 0;
  if (!XGetWindowAttributes(display, window, &attributes) || window_gone) return 0;
  return attributes.map_state == IsViewable;
}

static void save_ppm(const char* dir, int index, const XImage* image) {
  char path[4096];
  snprintf(path, sizeof path, "%s/%04d.ppm", dir, index);
  FILE* f = fopen(path, "wb");
  if (!f) return;
  fprintf(f, "P6\n%d %d\n255\n", image->width, image->height);
  for (int y = 0; y < image->height; y++) {
    for (int x = 0; x < image->width; x++) {
      const unsigned long p = XGetPixel((XImage*)image, x, y);
      const unsigned char rgb[3] = {(unsigned char)(p >> 16), (unsigned char)(p >> 8), (unsigned char)p};
      fwrite(rgb, 1, 3, f);
    }
  }
  fclose(f);
}

int main(int argc, char** argv) {
  if (argc < 8) {
    fprintf(stderr, "usage: frame_sampler <window> <x> <y> <w> <h> <seconds> [--save DIR] [--gone-ms N] REGION...\n");
    return 2;
  }
  const Window window = (Window)strtoul(argv[1], NULL, 0);
  const int x = atoi(argv[2]), y = atoi(argv[3]), w = atoi(argv[4]), h = atoi(argv[5]);
  const double seconds = atof(argv[6]);
  const char* save_dir = NULL;
  double gone_ms = -1;
  struct region regions[max_regions];
  int n_regions = 0;
  for (int i = 7; i < argc; i++) {
    if (strcmp(argv[i], "--save") == 0 && i + 1 < argc) {
      save_dir = argv[++i];
    } else if (strcmp(argv[i], "--gone-ms") == 0 && i + 1 < argc) {
      gone_ms = atof(argv[++i]);
    } else if (n_regions < max_regions) {
      struct region* r = &regions[n_regions];
      if (sscanf(argv[i], "%d,%d,%d,%d", &r->x, &r->y, &r->w, &r->h) != 4 || r->x < 0 || r->y < 0 ||
          r->w <= 0 || r->h <= 0 || r->x + r->w > w || r->y + r->h > h) {
        fprintf(stderr, "frame_sampler: bad region %s\n", argv[i]);
        return 2;
      }
      n_regions++;
    }
  }

  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "frame_sampler: no display\n");
    return 1;
  }
  XSetErrorHandler(on_x_error);
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  if (!XShmQueryExtension(display)) {
    fprintf(stderr, "frame_sampler: the X server has no MIT-SHM\n");
    return 1;
  }
  XShmSegmentInfo shm;
  XImage* image = XShmCreateImage(display, DefaultVisual(display, screen), (unsigned)DefaultDepth(display, screen),
                                  ZPixmap, NULL, &shm, (unsigned)w, (unsigned)h);
  if (!image) return 1;
  shm.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * (size_t)image->height, IPC_CREAT | 0600);
  if (shm.shmid < 0) return 1;
  shm.shmaddr = image->data = shmat(shm.shmid, NULL, 0);
  shm.readOnly = False;
  if (!XShmAttach(display, &shm)) return 1;
  XSync(display, False);
  shmctl(shm.shmid, IPC_RMID, NULL);  // removed once both sides detach

  printf("start %.0f\n", now_ms(CLOCK_REALTIME));
  fflush(stdout);
  const double t0 = now_ms(CLOCK_MONOTONIC);
  double gone_at = -1;
  char previous[max_regions * 16 + 8] = "";
  int saved = 0;
  double last_same = 0;  // the last picture that showed the same as the line before
  for (;;) {
    const double t = now_ms(CLOCK_MONOTONIC) - t0;
    if (t > seconds * 1000.0) break;
    const int mapped = is_mapped(display, window);
    if (!mapped && gone_at < 0) gone_at = t;
    if (gone_ms >= 0 && gone_at >= 0 && t - gone_at > gone_ms) break;
    // A pause between pictures: a loop without one takes the X server from the compositor and the
    // web view, which then draw nothing at all.
    const struct timespec pause = {0, pause_ns};
    nanosleep(&pause, NULL);
    if (!XShmGetImage(display, root, image, x, y, AllPlanes)) continue;
    char line[max_regions * 16 + 8];
    int used = snprintf(line, sizeof line, "%d", mapped);
    for (int r = 0; r < n_regions; r++) {
      uint64_t sum[3] = {0, 0, 0};
      for (int py = regions[r].y; py < regions[r].y + regions[r].h; py++) {
        for (int px = regions[r].x; px < regions[r].x + regions[r].w; px++) {
          const unsigned long p = XGetPixel(image, px, py);
          sum[0] += (p >> 16) & 0xff;
          sum[1] += (p >> 8) & 0xff;
          sum[2] += p & 0xff;
        }
      }
      const uint64_t n = (uint64_t)regions[r].w * (uint64_t)regions[r].h;
      used += snprintf(line + used, sizeof line - (size_t)used, " %u,%u,%u", (unsigned)(sum[0] / n),
                       (unsigned)(sum[1] / n), (unsigned)(sum[2] / n));
    }
    if (strcmp(line, previous) == 0) {
      last_same = t;
      continue;
    }
    memcpy(previous, line, sizeof line);
    printf("%.1f %.1f %s\n", t, last_same, line);
    last_same = t;
    if (save_dir && saved < max_saved) save_ppm(save_dir, saved++, image);
  }
  fflush(stdout);
  XShmDetach(display, &shm);
  shmdt(shm.shmaddr);
  XCloseDisplay(display);
  return 0;
}
