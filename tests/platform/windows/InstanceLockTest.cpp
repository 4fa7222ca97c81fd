// The single-instance mutex under Wine: a second acquire in this process and
// in another one is Held while a holder lives, and the name is free again once
// the holder is gone.
#include "platform/InstanceLock.h"
#include "platform/InstanceAddress.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>

namespace markora {
namespace {

// A name of this test run's own, so that no other test or program meets it.
QString TestName() {
    return QStringLiteral("MarkoraLockTest-%1").arg(GetCurrentProcessId());
}

// What the child reports through its exit code.
constexpr int kChildAcquired = 10, kChildHeld = 11, kChildFailed = 12;

// Runs this test program again as a second process that tries the lock of
// TestName() and ends at once.
DWORD OutcomeInAnotherProcess() {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) +
                           L"\" --gtest_also_run_disabled_tests "
                           L"--gtest_filter=InstanceLockChild.DISABLED_TriesTheLock";
    SetEnvironmentVariableW(L"MARKORA_LOCK_TEST_NAME",
                            reinterpret_cast<const wchar_t*>(TestName().utf16()));
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start,
                        &process))
        return DWORD(-1);
    DWORD code = DWORD(-1);
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

TEST(InstanceLockChild, DISABLED_TriesTheLock) {
    wchar_t name[128] = {};
    GetEnvironmentVariableW(L"MARKORA_LOCK_TEST_NAME", name, 128);
    InstanceLock lock{QString::fromWCharArray(name)};
    switch (lock.TryAcquire()) {
    case InstanceLock::Outcome::Acquired:
        std::exit(kChildAcquired);
    case InstanceLock::Outcome::Held:
        std::exit(kChildHeld);
    case InstanceLock::Outcome::Failed:
        std::exit(kChildFailed);
    }
}

TEST(InstanceLock, IsTheNamedMutexOfTheUsersSession) {
    // The name other programs (and an older Markora) look for.
    InstanceLock lock{QLatin1String(kInstanceLockName)};
    EXPECT_EQ(lock.Path(), QStringLiteral("Local\\NoMultiMutex"));
    ASSERT_EQ(lock.TryAcquire(), InstanceLock::Outcome::Acquired) << lock.Error().toStdString();
    const HANDLE seen = OpenMutexW(SYNCHRONIZE, FALSE, L"Local\\NoMultiMutex");
    EXPECT_NE(seen, nullptr) << "no mutex of that name while the lock is held";
    if (seen) CloseHandle(seen);
}

TEST(InstanceLock, ASecondAcquireInThisProcessIsHeldUntilTheHolderGoes) {
    auto first = std::make_unique<InstanceLock>(TestName());
    ASSERT_EQ(first->TryAcquire(), InstanceLock::Outcome::Acquired);
    EXPECT_EQ(first->TryAcquire(), InstanceLock::Outcome::Acquired) << "the holder asking again";
    InstanceLock second{TestName()};
    EXPECT_EQ(second.TryAcquire(), InstanceLock::Outcome::Held);
    first.reset();
    EXPECT_EQ(second.TryAcquire(), InstanceLock::Outcome::Acquired);
}

TEST(InstanceLock, AnotherProcessFindsItHeldUntilTheHolderGoes) {
    {
        InstanceLock holder{TestName()};
        ASSERT_EQ(holder.TryAcquire(), InstanceLock::Outcome::Acquired);
        EXPECT_EQ(OutcomeInAnotherProcess(), DWORD(kChildHeld));
    }
    EXPECT_EQ(OutcomeInAnotherProcess(), DWORD(kChildAcquired));
}

TEST(InstanceLock, ANameTakenByAnotherKindOfObjectFailsWithTheReason) {
    const QString name = TestName() + QStringLiteral("-event");
    const HANDLE event =
        CreateEventW(nullptr, FALSE, FALSE,
                     reinterpret_cast<const wchar_t*>((QStringLiteral("Local\\") + name).utf16()));
    ASSERT_NE(event, nullptr);
    InstanceLock lock{name};
    EXPECT_EQ(lock.TryAcquire(), InstanceLock::Outcome::Failed);
    EXPECT_TRUE(lock.Error().startsWith(lock.Path() + QStringLiteral(": ")))
        << lock.Error().toStdString();
    CloseHandle(event);
}

} // namespace
} // namespace markora
