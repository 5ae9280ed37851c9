#pragma once
#include <QByteArray>
#include <QString>
#include <vector>

// An outside check of EFD text files, independent of the writer's code: it reads the official
// layout tables itself (FISC_SHARED_DATA/sped) and the reference tables (FISC_REFDATA).
namespace efdcheck {

enum class TLeiaute
{
    IcmsIpi,       // EFD ICMS/IPI, layout 018
    Contribuicoes, // EFD Contribuições, layout 006
};

struct TAchado
{
    int linha = 0;   // 1-based; 0 for the file as a whole
    QString reg;     // register of the line ("" when unreadable)
    int campo = 0;   // 1-based field number (REG is 1); 0 for the line as a whole
    QString mensagem;
    // "line N, REG, field k: message" (", field k" left out for a finding of the whole line).
    QString Texto() const;
};

std::vector<TAchado> Verificar(const QByteArray& arquivo, TLeiaute leiaute);
std::vector<TAchado> VerificarArquivo(const QString& caminho, TLeiaute leiaute);
// The findings one per line, for test failure messages.
QString Relatorio(const std::vector<TAchado>& achados);

} // namespace efdcheck
