/* Another xBase engine's side of the sharing tests: opens a DBF and locks it the way
 * FoxPro-style engines do on Linux, with process (fcntl) locks and flock():
 *   flock() LOCK_SH / LOCK_EX on the whole file for a shared / exclusive open;
 *   byte 0x7FFFFFFE: the header, held while a record is appended;
 *   byte 0x7FFFFFFE - n: record n; the 0x07FFFFFF bytes below 0x7FFFFFFE: the file.
 * That is their scheme for a table whose index they opened. Given "plain" in place of
 * "shared", the helper opens shared and locks as they do a table without one:
 *   byte 0x40000000: the header; byte 0x40000000 + the record's offset in the file:
 *   the record; the 0x3FFFFFFD bytes above 0x40000000: the file.
 *
 *   foxlock_helper FILE shared|excl hold            open, print "ready", wait for stdin
 *   foxlock_helper FILE shared lock N               lock record N, print "locked"|"busy", wait
 *   foxlock_helper FILE shared flock                lock the file, print "locked"|"busy", wait
 *   foxlock_helper CDX shared ixlock read|write     take the index lock (byte 0x7FFFFFFE of
 *                                                   the index file: shared while reading,
 *                                                   exclusive while changing it), print
 *                                                   "locked"|"busy", wait
 *   foxlock_helper FILE shared incr N TIMES OFF W   TIMES locked increments of the number
 *                                                   at OFF (W wide) in record N
 *   foxlock_helper FILE shared append TIMES MARK    TIMES appends of a record whose first
 *                                                   field holds MARK and the append number
 * An open that flock() refuses prints "busy" and exits with 3. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

#define HEADER_LOCK 0x7FFFFFFEL
#define LOCK_POOL 0x07FFFFFFL
#define PLAIN_HEADER_LOCK 0x40000000L
#define PLAIN_POOL 0x3FFFFFFDL

static int plain;
static unsigned headerLen, recLen;

static long headerAt(void) {
    return plain ? PLAIN_HEADER_LOCK : HEADER_LOCK;
}
static long recordAt(long n) {
    return plain ? PLAIN_HEADER_LOCK + (long)headerLen + (n - 1) * (long)recLen : HEADER_LOCK - n;
}

static int byteLock(int fd, short type, long start, long len, int wait) {
    struct flock fl;
    memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = len;
    return fcntl(fd, wait ? F_SETLKW : F_SETLK, &fl) == 0;
}

static unsigned le(const unsigned char* p, int n) {
    unsigned v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

static void waitForStdin(void) {
    char buf[16];
    fflush(stdout);
    while (read(0, buf, sizeof buf) > 0) {
    }
}

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    const int excl = strcmp(argv[2], "excl") == 0;
    plain = strcmp(argv[2], "plain") == 0;
    const int fd = open(argv[1], O_RDWR);
    if (fd < 0) return 2;
    if (flock(fd, (excl ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        printf("busy\n");
        return 3;
    }
    unsigned char head[32];
    if (pread(fd, head, 32, 0) == 32) {
        headerLen = le(head + 8, 2);
        recLen = le(head + 10, 2);
    }
    const char* action = argv[3];
    if (strcmp(action, "hold") == 0) {
        printf("ready\n");
        waitForStdin();
        return 0;
    }
    if (strcmp(action, "lock") == 0 && argc >= 5) {
        const long n = atol(argv[4]);
        printf(byteLock(fd, F_WRLCK, recordAt(n), 1, 0) ? "locked\n" : "busy\n");
        waitForStdin();
        return 0;
    }
    if (strcmp(action, "flock") == 0) {
        const int got = plain ? byteLock(fd, F_WRLCK, PLAIN_HEADER_LOCK + 1, PLAIN_POOL, 0)
                              : byteLock(fd, F_WRLCK, HEADER_LOCK - LOCK_POOL, LOCK_POOL, 0);
        printf(got ? "locked\n" : "busy\n");
        waitForStdin();
        return 0;
    }
    if (strcmp(action, "ixlock") == 0 && argc >= 5) {
        const short type = strcmp(argv[4], "write") == 0 ? F_WRLCK : F_RDLCK;
        printf(byteLock(fd, type, HEADER_LOCK, 1, 0) ? "locked\n" : "busy\n");
        waitForStdin();
        return 0;
    }
    if (headerLen == 0 || recLen == 0) return 2;
    if (strcmp(action, "incr") == 0 && argc >= 8) {
        const long n = atol(argv[4]), times = atol(argv[5]);
        const long off = atol(argv[6]), width = atol(argv[7]);
        char field[64];
        for (long i = 0; i < times; ++i) {
            if (!byteLock(fd, F_WRLCK, recordAt(n), 1, 1)) return 4;
            const off_t at = (off_t)headerLen + (off_t)(n - 1) * recLen + off;
            if (pread(fd, field, (size_t)width, at) != width) return 5;
            field[width] = '\0';
            const long v = atol(field) + 1;
            snprintf(field, sizeof field, "%*ld", (int)width, v);
            if (pwrite(fd, field, (size_t)width, at) != width) return 5;
            byteLock(fd, F_UNLCK, recordAt(n), 1, 0);
        }
        printf("done\n");
        return 0;
    }
    if (strcmp(action, "append") == 0 && argc >= 6) {
        const long times = atol(argv[4]);
        char* rec = malloc(recLen + 1);
        for (long i = 1; i <= times; ++i) {
            if (!byteLock(fd, F_WRLCK, headerAt(), 1, 1)) return 4;
            unsigned char c[4];
            if (pread(fd, c, 4, 4) != 4) return 5;
            const unsigned count = le(c, 4);
            memset(rec, ' ', recLen);
            char text[64];
            const int len = snprintf(text, sizeof text, "%s%ld", argv[5], i);
            memcpy(rec + 1, text, (size_t)len < recLen - 1 ? (size_t)len : recLen - 1);
            rec[recLen] = 0x1A;
            if (pwrite(fd, rec, recLen + 1, (off_t)headerLen + (off_t)count * recLen) !=
                (ssize_t)recLen + 1)
                return 5;
            const unsigned next = count + 1;
            for (int b = 0; b < 4; ++b) c[b] = (unsigned char)((next >> (8 * b)) & 0xFF);
            if (pwrite(fd, c, 4, 4) != 4) return 5;
            byteLock(fd, F_UNLCK, headerAt(), 1, 0);
        }
        free(rec);
        printf("done\n");
        return 0;
    }
    return 2;
}
