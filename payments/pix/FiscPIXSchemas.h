#pragma once
#include "payments/pix/FiscPIXSchema.h"
#include "payments/pix/FiscPIXTipos.h"

// The schema objects of the central bank's PIX API that the program reads and writes
// (immediate and due-date charges, received PIX, refunds, problems). The other resources
// travel as plain JSON objects (TFiscPIXSchemaJSON). Members a class does not declare are
// kept and written back.

#define FISC_PIX_SCHEMA(Classe, Base)                                                                                  \
    class Classe : public Base                                                                                         \
    {                                                                                                                  \
    public:                                                                                                            \
        explicit Classe(const QString& nome = QString()) : Base(nome) {}                                               \
        QString NomeClasse() const override { return QStringLiteral(#Classe); }

using TFiscPIXStatusCobrancaCampo =
    TFiscPIXEnum<TFiscPIXStatusCobranca, PIXStatusCobrancaToString, StringToPIXStatusCobranca>;
using TFiscPIXStatusDevolucaoCampo =
    TFiscPIXEnum<TFiscPIXStatusDevolucao, PIXStatusDevolucaoToString, StringToPIXStatusDevolucao>;
using TFiscPIXNaturezaDevolucaoCampo =
    TFiscPIXEnum<TFiscPIXNaturezaDevolucao, PIXNaturezaDevolucaoToString, StringToPIXNaturezaDevolucao>;
using TFiscPIXTipoCobrancaCampo = TFiscPIXEnum<TFiscPIXTipoCobranca, PIXTipoCobrancaToString, StringToPIXTipoCobranca>;
using TFiscPIXModalidadeAgenteCampo =
    TFiscPIXEnum<TFiscPIXModalidadeAgente, PIXModalidadeAgenteToString, StringToPIXModalidadeAgente>;

FISC_PIX_SCHEMA(TFiscPIXCalendario, TFiscPIXSchemaCampos)
TFiscPIXDataHora criacao{this, "criacao"};
TFiscPIXDataHora apresentacao{this, "apresentacao"};
TFiscPIXInteiro expiracao{this, "expiracao"};
TFiscPIXData dataDeVencimento{this, "dataDeVencimento"};
TFiscPIXInteiro validadeAposVencimento{this, "validadeAposVencimento"};
}
;

// Debtor, receiver or payer.
FISC_PIX_SCHEMA(TFiscPIXPessoa, TFiscPIXSchemaCampos)
TFiscPIXTexto logradouro{this, "logradouro"};
TFiscPIXTexto cidade{this, "cidade"};
TFiscPIXTexto uf{this, "uf"};
TFiscPIXTexto cep{this, "cep"};
TFiscPIXTexto cpf{this, "cpf"};
TFiscPIXTexto cnpj{this, "cnpj"};
TFiscPIXTexto nome{this, "nome"};
TFiscPIXTexto email{this, "email"};
}
;

FISC_PIX_SCHEMA(TFiscPIXLocationCob, TFiscPIXSchemaCampos)
TFiscPIXInteiro id{this, "id"};
TFiscPIXTexto location{this, "location"};
TFiscPIXTipoCobrancaCampo tipoCob{this, "tipoCob"};
TFiscPIXDataHora criacao{this, "criacao"};
}
;

FISC_PIX_SCHEMA(TFiscPIXSaqueTroco, TFiscPIXSchemaCampos)
TFiscPIXValor valor{this, "valor"};
TFiscPIXInteiro modalidadeAlteracao{this, "modalidadeAlteracao"};
TFiscPIXModalidadeAgenteCampo modalidadeAgente{this, "modalidadeAgente"};
TFiscPIXTexto prestadorDoServicoDeSaque{this, "prestadorDoServicoDeSaque"};
}
;

FISC_PIX_SCHEMA(TFiscPIXRetirada, TFiscPIXSchemaCampos)
TFiscPIXFilho<TFiscPIXSaqueTroco> saque{this, "saque"};
TFiscPIXFilho<TFiscPIXSaqueTroco> troco{this, "troco"};
}
;

FISC_PIX_SCHEMA(TFiscPIXCobValor, TFiscPIXSchemaCampos)
TFiscPIXValor original{this, "original"};
TFiscPIXInteiro modalidadeAlteracao{this, "modalidadeAlteracao"};
TFiscPIXFilho<TFiscPIXRetirada> retirada{this, "retirada"};
}
;

// Fine, interest, rebate and discount stay as they came (Extras).
FISC_PIX_SCHEMA(TFiscPIXCobVValor, TFiscPIXSchemaCampos)
TFiscPIXValor original{this, "original"};
}
;

FISC_PIX_SCHEMA(TFiscPIXInfoAdicional, TFiscPIXSchemaCampos)
TFiscPIXTexto nome{this, "nome"};
TFiscPIXTexto valor{this, "valor"};
}
;

FISC_PIX_SCHEMA(TFiscPIXHorarioDevolucao, TFiscPIXSchemaCampos)
TFiscPIXDataHora solicitacao{this, "solicitacao"};
TFiscPIXDataHora liquidacao{this, "liquidacao"};
}
;

FISC_PIX_SCHEMA(TFiscPIXDevolucao, TFiscPIXSchemaCampos)
TFiscPIXTexto id{this, "id"};
TFiscPIXTexto rtrId{this, "rtrId"};
TFiscPIXValor valor{this, "valor"};
TFiscPIXNaturezaDevolucaoCampo natureza{this, "natureza"};
TFiscPIXTexto descricao{this, "descricao"};
TFiscPIXFilho<TFiscPIXHorarioDevolucao> horario{this, "horario"};
TFiscPIXStatusDevolucaoCampo status{this, "status"};
TFiscPIXTexto motivo{this, "motivo"};
}
;

FISC_PIX_SCHEMA(TFiscPIXDevolucaoSolicitada, TFiscPIXSchemaCampos)
TFiscPIXValor valor{this, "valor"};
TFiscPIXNaturezaDevolucaoCampo natureza{this, "natureza"};
TFiscPIXTexto descricao{this, "descricao"};
}
;

// A received PIX.
FISC_PIX_SCHEMA(TFiscPIX, TFiscPIXSchemaCampos)
TFiscPIXIdentificador endToEndId{this, "endToEndId", FiscPIXVerificarEndToEndId};
TFiscPIXTexto txid{this, "txid"};
TFiscPIXValor valor{this, "valor"};
TFiscPIXFilho<TFiscPIXSchemaJSON> componentesValor{this, "componentesValor"};
TFiscPIXTexto chave{this, "chave"};
TFiscPIXDataHora horario{this, "horario"};
TFiscPIXTexto infoPagador{this, "infoPagador"};
TFiscPIXLista<TFiscPIXDevolucao> devolucoes{this, QStringLiteral("devolucoes")};
}
;

FISC_PIX_SCHEMA(TFiscPIXConsultados, TFiscPIXSchemaCampos)
TFiscPIXFilho<TFiscPIXSchemaJSON> parametros{this, "parametros"};
TFiscPIXLista<TFiscPIX> pix{this, QStringLiteral("pix")};
}
;

// Immediate charge.
FISC_PIX_SCHEMA(TFiscPIXCobSolicitada, TFiscPIXSchemaCampos)
TFiscPIXFilho<TFiscPIXCalendario> calendario{this, "calendario"};
TFiscPIXFilho<TFiscPIXPessoa> devedor{this, "devedor"};
TFiscPIXFilho<TFiscPIXLocationCob> loc{this, "loc"};
TFiscPIXFilho<TFiscPIXCobValor> valor{this, "valor"};
TFiscPIXTexto chave{this, "chave"};
TFiscPIXTexto solicitacaoPagador{this, "solicitacaoPagador"};
TFiscPIXLista<TFiscPIXInfoAdicional> infoAdicionais{this, QStringLiteral("infoAdicionais")};
}
;

FISC_PIX_SCHEMA(TFiscPIXCobRevisada, TFiscPIXCobSolicitada)
TFiscPIXStatusCobrancaCampo status{this, "status"};
}
;

FISC_PIX_SCHEMA(TFiscPIXCobGerada, TFiscPIXSchemaCampos)
TFiscPIXFilho<TFiscPIXCalendario> calendario{this, "calendario"};
TFiscPIXIdentificador txid{this, "txid", FiscPIXVerificarTxIdCobranca};
TFiscPIXInteiro revisao{this, "revisao"};
TFiscPIXFilho<TFiscPIXLocationCob> loc{this, "loc"};
TFiscPIXTexto location{this, "location"};
TFiscPIXStatusCobrancaCampo status{this, "status"};
TFiscPIXFilho<TFiscPIXPessoa> devedor{this, "devedor"};
TFiscPIXFilho<TFiscPIXCobValor> valor{this, "valor"};
TFiscPIXTexto chave{this, "chave"};
TFiscPIXTexto solicitacaoPagador{this, "solicitacaoPagador"};
TFiscPIXLista<TFiscPIXInfoAdicional> infoAdicionais{this, QStringLiteral("infoAdicionais")};
TFiscPIXTexto pixCopiaECola{this, "pixCopiaECola"};
}
;

FISC_PIX_SCHEMA(TFiscPIXCobCompleta, TFiscPIXCobGerada)
TFiscPIXLista<TFiscPIX> pix{this, QStringLiteral("pix")};
}
;

FISC_PIX_SCHEMA(TFiscPIXCobsConsultadas, TFiscPIXSchemaCampos)
TFiscPIXFilho<TFiscPIXSchemaJSON> parametros{this, "parametros"};
TFiscPIXLista<TFiscPIXCobCompleta> cobs{this, QStringLiteral("cobs")};
}
;

// Due-date charge.
FISC_PIX_SCHEMA(TFiscPIXCobVSolicitada, TFiscPIXSchemaCampos)
TFiscPIXFilho<TFiscPIXCalendario> calendario{this, "calendario"};
TFiscPIXFilho<TFiscPIXPessoa> devedor{this, "devedor"};
TFiscPIXFilho<TFiscPIXLocationCob> loc{this, "loc"};
TFiscPIXFilho<TFiscPIXCobVValor> valor{this, "valor"};
TFiscPIXTexto chave{this, "chave"};
TFiscPIXTexto solicitacaoPagador{this, "solicitacaoPagador"};
TFiscPIXLista<TFiscPIXInfoAdicional> infoAdicionais{this, QStringLiteral("infoAdicionais")};
}
;

FISC_PIX_SCHEMA(TFiscPIXCobVRevisada, TFiscPIXCobVSolicitada)
TFiscPIXStatusCobrancaCampo status{this, "status"};
}
;

FISC_PIX_SCHEMA(TFiscPIXCobVGerada, TFiscPIXSchemaCampos)
TFiscPIXFilho<TFiscPIXCalendario> calendario{this, "calendario"};
TFiscPIXIdentificador txid{this, "txid", FiscPIXVerificarTxIdCobranca};
TFiscPIXInteiro revisao{this, "revisao"};
TFiscPIXFilho<TFiscPIXLocationCob> loc{this, "loc"};
TFiscPIXStatusCobrancaCampo status{this, "status"};
TFiscPIXFilho<TFiscPIXPessoa> devedor{this, "devedor"};
TFiscPIXFilho<TFiscPIXPessoa> recebedor{this, "recebedor"};
TFiscPIXFilho<TFiscPIXCobVValor> valor{this, "valor"};
TFiscPIXTexto chave{this, "chave"};
TFiscPIXTexto solicitacaoPagador{this, "solicitacaoPagador"};
TFiscPIXLista<TFiscPIXInfoAdicional> infoAdicionais{this, QStringLiteral("infoAdicionais")};
TFiscPIXTexto pixCopiaECola{this, "pixCopiaECola"};
}
;

FISC_PIX_SCHEMA(TFiscPIXCobVCompleta, TFiscPIXCobVGerada)
TFiscPIXLista<TFiscPIX> pix{this, QStringLiteral("pix")};
}
;

FISC_PIX_SCHEMA(TFiscPIXCobsVConsultadas, TFiscPIXSchemaCampos)
TFiscPIXFilho<TFiscPIXSchemaJSON> parametros{this, "parametros"};
TFiscPIXLista<TFiscPIXCobVCompleta> cobs{this, QStringLiteral("cobs")};
}
;

// RFC 7807 problem of the API.
FISC_PIX_SCHEMA(TFiscPIXViolacao, TFiscPIXSchemaCampos)
TFiscPIXTexto razao{this, "razao"};
TFiscPIXTexto propriedade{this, "propriedade"};
TFiscPIXTexto valor{this, "valor"};
}
;

FISC_PIX_SCHEMA(TFiscPIXProblema, TFiscPIXSchemaCampos)
TFiscPIXTexto type{this, "type"};
TFiscPIXTexto title{this, "title"};
TFiscPIXInteiro status{this, "status"};
TFiscPIXTexto detail{this, "detail"};
TFiscPIXTexto correlationId{this, "correlationId"};
TFiscPIXLista<TFiscPIXViolacao> violacoes{this, QStringLiteral("violacoes")};
}
;

#undef FISC_PIX_SCHEMA

// Resources passed along as JSON objects.
using TFiscPIXCobRSolicitada = TFiscPIXSchemaJSON;
using TFiscPIXCobRRevisada = TFiscPIXSchemaJSON;
using TFiscPIXCobRGerada = TFiscPIXSchemaJSON;
using TFiscPIXCobRCompleta = TFiscPIXSchemaJSON;
using TFiscPIXCobsRConsultadas = TFiscPIXSchemaJSON;
using TFiscPIXRecorrenciaSolicitada = TFiscPIXSchemaJSON;
using TFiscPIXRecorrenciaRevisada = TFiscPIXSchemaJSON;
using TFiscPIXRecorrenciaGerada = TFiscPIXSchemaJSON;
using TFiscPIXRecorrenciaCompleta = TFiscPIXSchemaJSON;
using TFiscPIXRecorrenciasConsultadas = TFiscPIXSchemaJSON;
using TFiscPIXSolicitacaoSolicitada = TFiscPIXSchemaJSON;
using TFiscPIXSolicitacaoRevisada = TFiscPIXSchemaJSON;
using TFiscPIXSolicitacaoGerada = TFiscPIXSchemaJSON;
using TFiscPIXSolicitacaoCompleta = TFiscPIXSchemaJSON;
using TFiscPIXLocationGerada = TFiscPIXSchemaJSON;
using TFiscPIXLocationCompleta = TFiscPIXSchemaJSON;
using TFiscPIXLocationsConsultadas = TFiscPIXSchemaJSON;
using TFiscPIXWebhookSolicitado = TFiscPIXSchemaJSON;
using TFiscPIXWebhookConsultado = TFiscPIXSchemaJSON;
using TFiscPIXWebhooksConsultados = TFiscPIXSchemaJSON;
