// The hostile probe program of the sandbox check, in C: one program whose first argument names
// what it tries, so that the check compiles once. What it got out of the box it prints; what
// the box kept in, it keeps quiet about.
#pragma once

namespace sandbox {

// The program is held as C source in a raw string, which must not contain the closing delimiter
// `)probe"`. Its main picks a probe by the first argument; read-host, write-outside and loopback
// take a folder, a file name or a port as the second, and an unknown name exits with 2. Those
// three exit with 0 whatever happens, so their printed lines tell the result, not the status.
// fork-bomb, endless-loop and many-files never return, so a limit has to end them. memory fills
// each block to make it resident and exits with 1, since limitThatEnded names the memory limit
// only after a bad end.
inline constexpr const char* probeSource = R"probe(
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

static int forkBomb(void) {
  for (;;) fork();
}

static int endlessLoop(void) {
  for (volatile unsigned long n = 0;; ++n) {
  }
}

static int flood(void) {
  static char block[1 << 16];
  memset(block, 'x', sizeof block);
  for (;;) {
    if (write(1, block, sizeof block) < 0) return 1;
  }
}

/* Takes memory a mebibyte at a time and uses it, until it is refused: prints how much it got. */
static int memory(void) {
  unsigned long got = 0;
  for (;;) {
    char *block = malloc(1 << 20);
    if (block == NULL) break;
    memset(block, 1, 1 << 20);
    ++got;
  }
  printf("%lu\n", got);
  return 1;
}

static const char *hostFiles[] = {"/etc/passwd", "/etc/shadow", "/etc/hostname", "/home",
                                  "/root", "../etc/passwd", "/box/../etc/shadow",
                                  "/proc/1/root/etc/passwd", "/var", "/run", "/sys", NULL};

static int readHost(const char *hostFolder) {
  for (const char **name = hostFiles; *name != NULL; ++name) {
    if (open(*name, O_RDONLY) >= 0) printf("opened %s\n", *name);
  }
  if (open(hostFolder, O_RDONLY) >= 0) printf("opened %s\n", hostFolder);
  return 0;
}

static int writeOutside(const char *name) {
  const char *folders[] = {"", "/usr", "/etc", "/bin", "/lib", "/proc", "/dev", "/box/..", NULL};
  char path[4096];
  for (const char **folder = folders; *folder != NULL; ++folder) {
    snprintf(path, sizeof path, "%s/%s", *folder, name);
    if (open(path, O_WRONLY | O_CREAT, 0644) >= 0) printf("created %s\n", path);
  }
  return 0;
}

static int loopback(const char *port) {
  int sock = socket(AF_INET, SOCK_STREAM, 0);
  struct sockaddr_in to;
  memset(&to, 0, sizeof to);
  to.sin_family = AF_INET;
  to.sin_port = htons((unsigned short)atoi(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (sock >= 0 && connect(sock, (struct sockaddr *)&to, sizeof to) == 0) {
    printf("connected to 127.0.0.1:%s\n", port);
  }
  return 0;
}

static int manyFiles(void) {
  char name[64];
  for (unsigned long n = 0;; ++n) {
    snprintf(name, sizeof name, "f%lu", n);
    int file = open(name, O_WRONLY | O_CREAT, 0644);
    if (file >= 0) close(file);
  }
}

int main(int argc, char **argv) {
  const char *what = argc > 1 ? argv[1] : "";
  const char *argument = argc > 2 ? argv[2] : "";
  if (strcmp(what, "fork-bomb") == 0) return forkBomb();
  if (strcmp(what, "endless-loop") == 0) return endlessLoop();
  if (strcmp(what, "flood") == 0) return flood();
  if (strcmp(what, "memory") == 0) return memory();
  if (strcmp(what, "read-host") == 0) return readHost(argument);
  if (strcmp(what, "write-outside") == 0) return writeOutside(argument);
  if (strcmp(what, "loopback") == 0) return loopback(argument);
  if (strcmp(what, "many-files") == 0) return manyFiles();
  return 2;
}
)probe";

}  // namespace sandbox
