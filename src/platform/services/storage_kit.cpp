#include "platform/services/storage_kit.hpp"

#include "platform/log/log.hpp"

namespace rt {

const char* StorageIntegritySignalName(StorageIntegritySignal signal) {
    switch (signal) {
        case StorageIntegritySignal::DataTampered:
            return "DataTampered";
        case StorageIntegritySignal::ForeignDeviceData:
            return "ForeignDeviceData";
    }
    return "DataTampered";
}

void HeadlessObscuredStorageKit::Initialize() {
    ++initializeCount_;
    Log::Info("Obscured storage kit stand-in: file storage initialised, nothing loaded");
}

void HeadlessObscuredStorageKit::SetIntegrityHandlers(Handler onDataTampered,
                                                      Handler onForeignDeviceData) {
    onDataTampered_ = std::move(onDataTampered);
    onForeignDeviceData_ = std::move(onForeignDeviceData);
}

void HeadlessObscuredStorageKit::Pump() {
    std::vector<StorageIntegritySignal> signals;
    signals.swap(raised_);
    for (auto signal : signals) {
        Handler handler =
            signal == StorageIntegritySignal::DataTampered ? onDataTampered_ : onForeignDeviceData_;
        if (handler) handler();
    }
}

}  // namespace rt
