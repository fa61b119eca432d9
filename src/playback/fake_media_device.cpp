/*
 * Imitates playback with plain arithmetic on a position and a length. The add methods fill a table
 * by path, open copies the length of the entry named by fileName_ into the device's state, and
 * advance moves the position while playing_ is set. No thread or timer runs, so time passes only
 * in advance.
 */
#include "fake_media_device.h"

#include <algorithm>

namespace vereskon {

void FakeMediaDevice::addFile(const std::string& path, int32_t lengthMs)
{
    files_[path] = File { std::max(lengthMs, 0), {} };
}

void FakeMediaDevice::addBrokenFile(const std::string& path, std::string message)
{
    // The message must not be empty, since open takes an empty error for a file that opens.
    files_[path] = File { 0, std::move(message) };
}

void FakeMediaDevice::advance(int32_t ms)
{
    if (!open_ || !playing_ || ms <= 0)
        return;
    // Added in 64 bits so that a huge step cannot overflow. At 4900 of 5000 ms, a step of 300
    // gives 5000 and stops the playing.
    position_ = static_cast<int32_t>(std::min<int64_t>(int64_t { position_ } + ms, length_));
    if (position_ == length_)
        playing_ = false;
}

void FakeMediaDevice::open()
{
    calls_.push_back("open " + fileName_);
    // Uses forget, not close, so that the calls list gets no "close" the test did not make.
    forget();
    const auto found = files_.find(fileName_);
    if (found == files_.end())
        throw EMCIDeviceError("Файл «" + fileName_ + "» не найден");
    if (!found->second.error.empty())
        throw EMCIDeviceError(found->second.error);
    open_ = true;
    openPath_ = fileName_;
    length_ = found->second.lengthMs;
    position_ = 0;
}

void FakeMediaDevice::close()
{
    calls_.push_back("close");
    forget();
}

void FakeMediaDevice::forget()
{
    open_ = false;
    playing_ = false;
    openPath_.clear();
    length_ = 0;
    position_ = 0;
}

int32_t FakeMediaDevice::length()
{
    requireOpen();
    return length_;
}

int32_t FakeMediaDevice::position()
{
    requireOpen();
    return position_;
}

void FakeMediaDevice::seek(int32_t ms)
{
    calls_.push_back("seek " + std::to_string(ms));
    requireOpen();
    position_ = std::clamp(ms, 0, length_);
    // Only a seek to the very end changes playing_; any other leaves it as it was.
    if (position_ == length_)
        playing_ = false;
}

void FakeMediaDevice::play()
{
    calls_.push_back("play");
    requireOpen();
    if (position_ == length_)
        position_ = 0;
    // A file of no length has nothing to play and ends at once.
    playing_ = position_ < length_;
}

void FakeMediaDevice::stop()
{
    calls_.push_back("stop");
    requireOpen();
    playing_ = false;
}

int FakeMediaDevice::mode()
{
    if (!open_)
        return modeWithoutFile_;
    return playing_ ? ModePlaying : ModeStopped;
}

void FakeMediaDevice::requireOpen() const
{
    if (!open_)
        throw EMCIDeviceError(kNoDeviceOpen);
}

void FakeMediaDevice::setVolume(double volume)
{
    volume_ = std::clamp(volume, 0.0, 1.0);
}

} // namespace vereskon
