#pragma once

#include <functional>
#include <vector>

namespace rt {

// The two data-integrity signals of the obscured-value kit's file storage.
enum class StorageIntegritySignal {
    DataTampered,       // stored data was changed outside the game
    ForeignDeviceData,  // stored data was written on another device
};

const char* StorageIntegritySignalName(StorageIntegritySignal signal);

// The obscured-value kit's file storage. The game initialises it without
// loading anything and only listens to its signals. Handlers run on the main
// thread inside a frame (from Services::Pump).
class IObscuredStorageKit {
  public:
    using Handler = std::function<void()>;

    virtual ~IObscuredStorageKit() = default;
    virtual void Initialize() = 0;
    virtual void SetIntegrityHandlers(Handler onDataTampered, Handler onForeignDeviceData) = 0;
    virtual void Pump() = 0;
};

// Keeps nothing on disk, so it never finds a reason to signal on its own;
// Raise lets a test send a signal, delivered at the next pump.
class HeadlessObscuredStorageKit : public IObscuredStorageKit {
  public:
    void Initialize() override;
    void SetIntegrityHandlers(Handler onDataTampered, Handler onForeignDeviceData) override;
    void Pump() override;

    void Raise(StorageIntegritySignal signal) { raised_.push_back(signal); }
    int InitializeCount() const { return initializeCount_; }

  private:
    int initializeCount_ = 0;
    Handler onDataTampered_;
    Handler onForeignDeviceData_;
    std::vector<StorageIntegritySignal> raised_;
};

}  // namespace rt
