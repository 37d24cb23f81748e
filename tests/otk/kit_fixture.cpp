#include "kit_fixture.h"

#include "test_alloc.h"

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

void headless_kit() {
    static bool started = false;
    if (!started) {
        OtkInitHeadless(640, 480);
        started = true;
    }
}

std::string stdout_of(const std::function<void()> &action) {
    fflush(stdout);
    testing::internal::CaptureStdout();
    action();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

static std::string read_all(int fd) {
    std::string s;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) s.append(buf, size_t(n));
    return s;
}

ChildEnd in_child(const std::function<void()> &body) {
    ChildEnd end;
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return end;
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]), close(err[0]), close(out[1]), close(err[1]);
        body();
        fflush(stdout);
        _exit(77);  // the body was expected to end the process itself
    }
    close(out[1]), close(err[1]);
    // Both pipes are small: read standard error after standard output ends.
    end.out = read_all(out[0]);
    end.err = read_all(err[0]);
    close(out[0]), close(err[0]);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid)
        end.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return end;
}

void KitTest::SetUp() {
    headless_kit();
    ASSERT_NE(OtkOuterWindow, nullptr);
    ASSERT_EQ(OtkOuterWindow->children, nullptr) << "an earlier test left objects behind";
    live_at_start = otk_live_objects();
}

void KitTest::TearDown() {
    while (OtkOuterWindow->children) Otk_RemoveObject(OtkOuterWindow->children);
    otk_set_allocator(nullptr);
    test_alloc_fail_after(-1);
    EXPECT_EQ(otk_live_objects(), live_at_start) << "objects leaked";
}
