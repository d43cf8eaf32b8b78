/*
 * Runs a libmodbus RTU slave on its own thread and keeps its register map in step with a simulated
 * motion. Two chunk readers relay bytes between the pseudo-terminals, so requests reach
 * modbus_receive and replies travel back. Serve alternates between advancing the simulation and
 * answering requests. The map, the motion and the initialisation timing are shared with the
 * setters and Register under m_lock.
 */
#include "ModbusRtuPeer.h"

#include <modbus.h>

#include <cerrno>

namespace {
constexpr int kBaudRate = 115200;
constexpr int kSlave = 1;
// modbus_receive gives up after this so the thread can move the position and
// notice that it should end.
constexpr std::uint32_t kIndicationTimeoutUs = 10000;
constexpr std::uint8_t kFnWriteOne = 0x06;
}  // namespace

ModbusRtuPeer::ModbusRtuPeer(unsigned port, unsigned relayPort)
    : m_productSide(port)
    , m_modbusSide(relayPort != 0 ? relayPort : port + kRelayPortOffset)
{
    // An early return here or below leaves m_running false, so IsValid reports failure, and the
    // destructor releases whatever had been created.
    if (!m_productSide.IsValid() || !m_modbusSide.IsValid())
        return;
    m_ctx = modbus_new_rtu(m_modbusSide.SlavePath().c_str(), kBaudRate, 'N', 8, 1);
    if (!m_ctx)
        return;
    m_map = modbus_mapping_new(0, 0, kRegisterCount, 0);
    if (!m_map || modbus_set_slave(m_ctx, kSlave) != 0 || modbus_connect(m_ctx) != 0)
        return;
    modbus_set_indication_timeout(m_ctx, 0, kIndicationTimeoutUs);

    m_productSide.StartChunkReader([this](const std::string& chunk) { m_modbusSide.Write(chunk); });
    m_modbusSide.StartChunkReader([this](const std::string& chunk) { m_productSide.Write(chunk); });
    // Set before the thread starts, because Serve ends as soon as it reads false.
    m_running = true;
    m_thread = std::thread([this] { Serve(); });
}

ModbusRtuPeer::~ModbusRtuPeer()
{
    m_running = false;
    // Serve uses m_ctx and m_map, so it must have ended before they are freed; the indication
    // timeout lets it notice the cleared flag while the line is idle.
    if (m_thread.joinable())
        m_thread.join();
    m_productSide.StopReader();
    m_modbusSide.StopReader();
    if (m_ctx) {
        modbus_close(m_ctx);
        modbus_free(m_ctx);
    }
    if (m_map)
        modbus_mapping_free(m_map);
}

// Call with m_lock held and m_map allocated. Registers are unsigned, so the casts carry negative
// strokes: target register 0xFFFF is -1, and position -1 is stored as 0xFFFF.
void ModbusRtuPeer::Advance()
{
    m_motion.SetTarget(static_cast<std::int16_t>(m_map->tab_registers[kRegTarget]));
    m_map->tab_registers[kRegPosition] = static_cast<std::uint16_t>(m_motion.Position());
    if (m_initStarted && Clock::now() - m_initStart >= std::chrono::milliseconds(m_initMs))
        m_map->tab_registers[kRegInitState] = 1;
}

void ModbusRtuPeer::Serve()
{
    std::vector<std::uint8_t> request(MODBUS_RTU_MAX_ADU_LENGTH);
    while (m_running) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            Advance();
        }
        // Waits without m_lock, so setters and Register are not held up by an idle line.
        const int length = modbus_receive(m_ctx, request.data());
        if (length <= 0)
            continue;  // time-out, or a request libmodbus refused (bad CRC, other slave)
        std::lock_guard<std::mutex> lock(m_lock);
        // Advances again because time passed while waiting; the reply then carries the current
        // position.
        Advance();
        modbus_reply(m_ctx, request.data(), length, m_map);
        ++m_requests;
        const int offset = modbus_get_header_length(m_ctx);
        if (request[offset] == kFnWriteOne) {
            // The address is big-endian: 01 06 01 00 00 01 has its function code at offset 1 and
            // gives 0x0100. Checking it matters because the command register keeps its 1, and a
            // later write elsewhere must not restart the initialisation.
            const std::uint16_t address = static_cast<std::uint16_t>((request[offset + 1] << 8) | request[offset + 2]);
            if (address == kRegInitCommand && m_map->tab_registers[kRegInitCommand] == 1) {
                m_initStarted = true;
                m_initStart = Clock::now();
                m_map->tab_registers[kRegInitState] = 0;
            }
        }
    }
}

void ModbusRtuPeer::SetSpeed(double unitsPerSecond)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_motion.SetSpeed(unitsPerSecond);
}

void ModbusRtuPeer::SetInitDuration(int ms)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_initMs = ms;
}

void ModbusRtuPeer::SetPosition(std::int16_t position)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_motion.SetPosition(position);
}

std::uint16_t ModbusRtuPeer::Register(std::uint16_t address)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_map || address >= kRegisterCount)
        return 0;
    // Brings the position up to this moment; other registers are returned as they were last
    // written.
    if (address == kRegPosition)
        Advance();
    return m_map->tab_registers[address];
}
