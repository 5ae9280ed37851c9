#pragma once
// The boleto operations the instalments of an NF-e use, as a named interface: the default goes
// through the data module's boleto routines (TDados::CarregarParametrosBoleto, IncluiBoleto,
// RegistraBoleto, GerarBoleto, GravarNoGerenciadorBoleto) on a boleto component of its own
// (TdmForte); the online registration with the bank belongs to the finance subsystem and is
// off until it answers otherwise. Tests install their own (TServico<TFabricaBoletosNFe>).
#include "common/base/Currency.h"
#include "common/base/Servico.h"

#include <QDate>
#include <QString>
#include <memory>

class TDados;

class TBoletosNFe
{
public:
    virtual ~TBoletosNFe() = default;
    // The boleto settings loaded into the component and the bank's configuration applied.
    virtual void Preparar() = 0;
    virtual void Limpar() = 0;
    // One title in the list; false (told) when it could not be added.
    virtual bool Incluir(int cliente, const QDate& emissao, Currency valor, const QString& documento,
                         const QDate& vencimento, QString& codigoBarras) = 0;
    virtual bool RegistroOnlineAtivo() = 0;
    virtual bool Registrar() = 0;
    // The PDF of the list: its path, or the error text.
    virtual void Gerar(QString& caminho, QString& erro) = 0;
    virtual void Gravar(const QString& origem, const QString& caminho, int codCReceber, int codFatura,
                        const QString& codigoBarras) = 0;
    virtual void Imprimir() = 0;
};

class TFabricaBoletosNFe
{
public:
    virtual ~TFabricaBoletosNFe() = default;
    virtual std::unique_ptr<TBoletosNFe> Criar(TDados& dados);
    static std::unique_ptr<TFabricaBoletosNFe> Padrao() { return std::make_unique<TFabricaBoletosNFe>(); }
};
