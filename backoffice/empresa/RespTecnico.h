#pragma once
// The software house's identity (columns of the single CONFIG row) and the technical responsible
// named by the fiscal documents (the single RESPONSAVEL_TECNICO row, CODIGO 1), edited together.
#include <QString>
#include <memory>

class TConjuntoDados;
class TDados;

namespace empresa {

// The visual styles offered, sorted.
const QStringList& EstilosVisuais();

class TRespTecnico
{
public:
    static const QString kConjuntoConfig;
    static const QString kConjuntoResponsavel;

    explicit TRespTecnico(TDados& dados);
    ~TRespTecnico();

    TConjuntoDados& Config() { return *m_config; }
    TConjuntoDados& Responsavel() { return *m_responsavel; }
    // Both rows in edit; without a technical responsible a new row (CODIGO 1) takes the software
    // house's CNPJ, contact, support e-mail and first telephone.
    void Abrir();

    struct TResultado
    {
        bool gravado = false;
        QString mensagem;
        QString coluna; // CONFIG column whose field takes the focus
    };
    // Once the fields are written into the rows: the software house's CNPJ (when given: 14
    // characters, then the validator), the required fields in order, then both rows posted and
    // committed in one transaction. Not saved: both rows stay in edit as typed.
    TResultado Gravar();
    void Cancelar();

private:
    TDados& m_dados;
    std::unique_ptr<TConjuntoDados> m_config;
    std::unique_ptr<TConjuntoDados> m_responsavel;
};

} // namespace empresa
